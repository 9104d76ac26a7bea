#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads single entries of an EXIF block without decoding the rest of it: the makers' notes, which
// cost most to decode, are never reached. The block is as a JPEG's APP1 segment holds it ("Exif\0\0"
// then a TIFF structure; the structure alone will do). Anything that points outside the block
// reads as absent.
class ExifWalk {
public:
    explicit ExifWalk(std::string_view exif);

    // The first directory's offset; none for a block that is no TIFF structure.
    std::optional<std::uint64_t> FirstDirectory() const;
    // The offset of the entry for `tag` in the directory at `directory`; none when it has none.
    std::optional<std::uint64_t> Entry(std::uint64_t directory, std::uint16_t tag) const;
    // The entry's value as Exiv2 decodes it, with the entry's own type.
    std::string Text(std::uint64_t entry) const;
    // The directory an entry such as the EXIF directory's pointer (0x8769) points to.
    std::optional<std::uint64_t> Pointer(std::uint64_t entry) const;

private:
    std::string_view m_tiff;
    int m_order = 0;  // Exiv2::ByteOrder; invalid for no TIFF structure
};

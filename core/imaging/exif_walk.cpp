/*
 * Looks up single EXIF entries by offset in a block held elsewhere. The constructor settles the
 * byte order and the start of the TIFF structure, from which all offsets count. Callers go from
 * FirstDirectory to Entry, then pass the offset found to Text or Pointer, which rely on Entry
 * having checked that all 12 bytes lie inside the block.
 */
#include "core/imaging/exif_walk.h"

#include <exiv2/exiv2.hpp>

namespace {

constexpr std::size_t kEntryBytes = 12;

const Exiv2::byte* Bytes(std::string_view data)
{
    return reinterpret_cast<const Exiv2::byte*>(data.data());
}

}  // namespace

ExifWalk::ExifWalk(std::string_view exif) : m_order(Exiv2::invalidByteOrder)
{
    if (exif.starts_with(std::string_view("Exif\0\0", 6)))
        exif.remove_prefix(6);
    // The header takes 8 bytes, with the first directory's offset in the last four. This minimum
    // also keeps size() - 2 from wrapping in the later checks.
    if (exif.size() < 8)
        return;
    if (exif.starts_with("II"))
        m_order = Exiv2::littleEndian;
    else if (exif.starts_with("MM"))
        m_order = Exiv2::bigEndian;
    // Only a view is kept, so the caller's bytes must outlive the walk.
    m_tiff = exif;
}

std::optional<std::uint64_t> ExifWalk::FirstDirectory() const
{
    if (m_order == Exiv2::invalidByteOrder)
        return std::nullopt;
    const std::uint64_t directory = Exiv2::getULong(Bytes(m_tiff) + 4, static_cast<Exiv2::ByteOrder>(m_order));
    if (directory > m_tiff.size() - 2)
        return std::nullopt;
    return directory;
}

std::optional<std::uint64_t> ExifWalk::Entry(std::uint64_t directory, std::uint16_t tag) const
{
    const auto order = static_cast<Exiv2::ByteOrder>(m_order);
    // The order is tested first because an empty block has none, and its size less 2 would wrap.
    if (m_order == Exiv2::invalidByteOrder || directory > m_tiff.size() - 2)
        return std::nullopt;
    const std::uint64_t entries = Exiv2::getUShort(Bytes(m_tiff) + directory, order);
    for (std::uint64_t i = 0; i < entries; ++i) {
        // A two-byte count precedes the entries: in a directory at 8, the third entry starts at 8
        // + 2 + 24 = 34.
        const std::uint64_t entry = directory + 2 + i * kEntryBytes;
        if (entry + kEntryBytes > m_tiff.size())
            return std::nullopt;
        if (Exiv2::getUShort(Bytes(m_tiff) + entry, order) == tag)
            return entry;
    }
    return std::nullopt;
}

std::string ExifWalk::Text(std::uint64_t entry) const
{
    const auto order = static_cast<Exiv2::ByteOrder>(m_order);
    const auto type = static_cast<Exiv2::TypeId>(Exiv2::getUShort(Bytes(m_tiff) + entry + 2, order));
    const std::uint64_t count = Exiv2::getULong(Bytes(m_tiff) + entry + 4, order);
    const std::uint64_t unit = static_cast<std::uint64_t>(Exiv2::TypeInfo::typeSize(type));
    if (unit == 0 || count > m_tiff.size() / unit)
        return {};
    const std::uint64_t size = count * unit;
    std::uint64_t at = entry + 8;
    // Up to 4 bytes sit in the entry itself; a 20-byte date does not fit, so the slot holds its
    // offset instead.
    if (size > 4)
        at = Exiv2::getULong(Bytes(m_tiff) + entry + 8, order);
    // The first test keeps the subtraction in the second from wrapping.
    if (at > m_tiff.size() || size > m_tiff.size() - at)
        return {};
    const auto value = Exiv2::Value::create(type);
    value->read(Bytes(m_tiff) + at, static_cast<long>(size), order);
    return value->toString();
}

std::optional<std::uint64_t> ExifWalk::Pointer(std::uint64_t entry) const
{
    const std::uint64_t directory =
        Exiv2::getULong(Bytes(m_tiff) + entry + 8, static_cast<Exiv2::ByteOrder>(m_order));
    if (directory > m_tiff.size() - 2)
        return std::nullopt;
    return directory;
}

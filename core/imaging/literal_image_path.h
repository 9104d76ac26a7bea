#pragma once

#include <cstddef>
#include <string>

// The library cuts longer names, and a cut name is another file.
inline constexpr std::size_t kLibraryPathLimit = 4096;

// ImageMagick reads meaning into file names: "png:x" picks a coder, "x[0]" a frame, "%d" a scene
// number, a leading '-' an option, and it cuts names at 4096 bytes. A path that could carry any of
// these reaches the library through a symbolic link with a plain name of ours in a private folder;
// a plain path goes unchanged. The link lives as long as this object.
class LiteralImagePath {
public:
    explicit LiteralImagePath(const std::string& path);
    ~LiteralImagePath();
    LiteralImagePath(const LiteralImagePath&) = delete;
    LiteralImagePath& operator=(const LiteralImagePath&) = delete;

    // The name to give the library; empty when no safe name could be made.
    const std::string& Name() const { return m_name; }

    // True when the library would take `path` literally as it stands.
    static bool IsPlain(const std::string& path);

private:
    std::string m_name;
    std::string m_link;  // the link we made, to remove; empty when none
};

// A name of ours, in the private folder, with `extension` when it is plain letters and digits.
// Unique within the process; the file does not exist yet.
std::string PrivateTempName(const std::string& extension);

// The extension of `path` (without its dot) when it is plain letters and digits, else empty.
std::string PlainExtension(const std::string& path);

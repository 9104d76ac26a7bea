#pragma once

#include <cstdint>
#include <string>

// One row of the file list with everything the list shows. The path is the file system's own
// bytes (Linux names need not be UTF-8); the display texts are UTF-8. Texts are strings rather
// than fixed buffers: a path cut to fit a buffer would name a different file, and a moved string
// costs no more than a few pointer copies, so rows still move, swap and sort cheaply.
struct FileEntry {
    std::string szPath;  // a std::string whatever its prefix says: a path of any length
    std::string szSizeText;
    std::uint64_t nFileSize = 0;
    std::string szModifiedText;
    std::int64_t tModified = 0;  // last write, seconds since 1970-01-01 00:00:00 UTC
    std::string szInfoText;
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    // Index of the row's icon in the list's icon list; 0 from the loader, set when the row enters
    // the list, -1 for no icon. The worker never touches icons: they are looked up on the UI thread.
    std::int32_t nImageIndex = 0;
    // The folder the file keeps its path below when the folder structure is kept: the parent of
    // the given folder it was found in; empty for a file given on its own.
    std::string szRoot;

    bool operator==(const FileEntry&) const = default;
};

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Paths are byte strings in the file system's own encoding (UTF-8 in practice, but any bytes but
// '/' and NUL are legal), so searches for the separator and the dot work on bytes from the end.
inline constexpr char kPathSeparator = '/';

namespace path_text {

// Position of the last separator, or npos.
std::string::size_type LastSeparator(std::string_view path);
// Position of the last '.' of the last component, or npos: a dot in a folder's name is no
// extension, and taking it for one would name a file in another folder.
std::string::size_type LastDot(std::string_view path);
// The text after the last '.' of the last component, empty when that has none.
std::string Extension(std::string_view path);
// The folder part: "." for a bare name, "/" for a name in the root.
std::string Folder(std::string_view path);
// The part after the last separator.
std::string FileName(std::string_view path);
// Where frame `frame` of a multi-image result goes when the library writes one file a frame:
// "a.png" gives "a-0.png", "a-1.png", ...
std::string NumberedName(const std::string& path, std::size_t frame);
// folder + one separator + name.
std::string Join(std::string_view folder, std::string_view name);
// What two names of one file have in common as a run compares them: "a/./b.png" and "a/b.png" are
// one file; letter case is not folded, as the file system does not, and links are not followed.
std::string SameFileKey(std::string_view path);
// Each path made full against the current folder, as the file list holds paths; one that cannot
// be made full (the current folder is gone) stays as given. Nothing else about a path changes.
std::vector<std::string> FullPaths(const std::vector<std::string>& paths);

}  // namespace path_text

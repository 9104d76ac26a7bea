#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The whole text of a small system file (under /proc or /sys); nothing when it cannot be read.
using ReadSystemFile = std::function<std::optional<std::string>(const std::string& path)>;

// Reading what the system's control groups allow this process, under cgroup v2 and v1 alike.
namespace cgroup_files {

// Reads a file whole.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file's decimal number (with its line end); nothing for anything else, as "max".
std::optional<long long> Number(std::string_view text);

// The folders below `root` of this process's cgroup for `controller` ("" for cgroup v2's single
// hierarchy), as `procSelfCgroup` (the text of /proc/self/cgroup) names it, and of every cgroup
// above it. Inside a cgroup namespace or a container the path may name more than is mounted
// there; the walk then still reaches `root`.
std::vector<std::string> FoldersOf(const std::string& procSelfCgroup, const std::string& controller,
                                   const std::string& root);

}  // namespace cgroup_files

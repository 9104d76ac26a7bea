#include "core/platform/machine_memory.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>

namespace {

constexpr const char* kCgroupV2Root = "/sys/fs/cgroup";
constexpr const char* kCgroupV1MemoryRoot = "/sys/fs/cgroup/memory";

// /proc/meminfo's "MemAvailable:   19728364 kB".
std::optional<std::uint64_t> MemAvailable(const std::string& meminfo)
{
    std::istringstream lines(meminfo);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("MemAvailable:"))
            continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        std::uint64_t kilobytes = 0;
        if (fields >> kilobytes)
            return kilobytes * 1024;
    }
    return std::nullopt;
}

// What a cgroup's limit leaves above its use; nothing where it has no limit.
std::optional<std::uint64_t> Left(std::optional<long long> limit, std::optional<long long> used)
{
    if (!limit || *limit <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::max(*limit - used.value_or(0), 0ll));
}

}  // namespace

std::uint64_t AvailableMemory(const ReadSystemFile& read)
{
    using cgroup_files::FoldersOf;
    using cgroup_files::Number;
    std::uint64_t available = std::numeric_limits<std::uint64_t>::max();
    const auto limitTo = [&available](std::optional<std::uint64_t> left) {
        if (left)
            available = std::min(available, *left);
    };
    limitTo(MemAvailable(read("/proc/meminfo").value_or("")));
    const std::string cgroups = read("/proc/self/cgroup").value_or("");
    for (const std::string& folder : FoldersOf(cgroups, {}, kCgroupV2Root))
        limitTo(Left(Number(read(folder + "/memory.max").value_or("")),
                     Number(read(folder + "/memory.current").value_or(""))));
    for (const std::string& folder : FoldersOf(cgroups, "memory", kCgroupV1MemoryRoot))
        limitTo(Left(Number(read(folder + "/memory.limit_in_bytes").value_or("")),
                     Number(read(folder + "/memory.usage_in_bytes").value_or(""))));
    return available;
}

std::uint64_t AvailableMemory()
{
    return AvailableMemory(cgroup_files::ReadWholeFile);
}

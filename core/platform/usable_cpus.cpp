/*
 * Starts from the CPUs in the affinity mask and lowers the count by each cgroup quota found, so
 * the tightest limit wins whatever the order. A quota file that cannot be read or parsed sets no
 * limit. The files come through a reader passed in, and the overload without arguments supplies
 * the real mask and reader.
 */
#include "core/platform/usable_cpus.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include <sched.h>

#include "core/platform/cgroup_files.h"

namespace {

using cgroup_files::FoldersOf;
using cgroup_files::Number;

constexpr const char* kCgroupV2Root = "/sys/fs/cgroup";
constexpr const char* kCgroupV1CpuRoot = "/sys/fs/cgroup/cpu";

// Whole CPUs for a quota of `quota` microseconds in every `period`; nothing when unlimited.
std::optional<int> QuotaCpus(std::optional<long long> quota, std::optional<long long> period)
{
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    // Rounds up, so 150000 over 100000 gives 249999 / 100000 = 2; the cap keeps the result within
    // int.
    return static_cast<int>(std::min<long long>((*quota + *period - 1) / *period, 1 << 20));
}

// cgroup v2's cpu.max: "QUOTA PERIOD", or "max PERIOD" for no limit.
std::optional<int> CpuMaxCpus(const std::string& text)
{
    const auto space = text.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    return QuotaCpus(Number(std::string_view(text).substr(0, space)), Number(std::string_view(text).substr(space + 1)));
}

int AffinityCpus()
{
    // The kernel refuses a mask smaller than its own with EINVAL, so the size doubles from 1024
    // until it fits; another error ends the search.
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const int count = sched_getaffinity(0, bytes, set) == 0 ? CPU_COUNT_S(bytes, set) : -1;
        CPU_FREE(set);
        if (count >= 0)
            return count;
        if (errno != EINVAL)
            break;
    }
    // May give 0 when the count is unknown; UsableCpus raises that to 1.
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int UsableCpus(int affinityCpus, const ReadSystemFile& read)
{
    int cpus = std::max(affinityCpus, 1);
    const auto limitTo = [&cpus](std::optional<int> quota) {
        if (quota)
            cpus = std::min(cpus, *quota);
    };
    const std::string cgroups = read("/proc/self/cgroup").value_or("");
    for (const std::string& folder : FoldersOf(cgroups, {}, kCgroupV2Root))
        limitTo(CpuMaxCpus(read(folder + "/cpu.max").value_or("")));
    for (const std::string& folder : FoldersOf(cgroups, "cpu", kCgroupV1CpuRoot))
        limitTo(QuotaCpus(Number(read(folder + "/cpu.cfs_quota_us").value_or("")),
                          Number(read(folder + "/cpu.cfs_period_us").value_or(""))));
    return std::max(cpus, 1);
}

int UsableCpus()
{
    return UsableCpus(AffinityCpus(), cgroup_files::ReadWholeFile);
}

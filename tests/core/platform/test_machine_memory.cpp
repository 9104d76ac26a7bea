/*
 * Runs the available-memory calculation on made-up system files, so the real machine's memory and
 * cgroups have no say in the result. The function under test reaches files through a callable that
 * takes a path, and each case backs it with a map. The result, in bytes, is the smaller of
 * MemAvailable and what the cgroup limits leave.
 */
#include "core/platform/machine_memory.h"

#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

using SystemFiles = std::map<std::string, std::string>;

constexpr std::uint64_t kMiB = 1024 * 1024;
// The three numbers differ, so taking the wrong line shows: 8388608 kB times 1024 is 8192 MiB.
const std::string kMeminfo = "MemTotal:       24678064 kB\nMemFree:  100 kB\nMemAvailable:    8388608 kB\n";  // 8 GiB
const std::string kV2 = "0::/job.slice/step\n";
// In v1 the path on the memory line counts, below /sys/fs/cgroup/memory; the cpu line must not be
// taken for it.
const std::string kV1 = "4:memory:/slurm/job7\n3:cpu:/\n";

TEST(AvailableMemory, TheSystemsAvailableMemoryLimitedByWhatEveryCgroupAboveLeaves)
{
    // With a 2 GiB limit and 1 GiB used, 1 GiB is left, less than the 8 GiB of meminfo. A limit
    // without a readable use counts in full, as the parent's 512 MiB does. Use beyond the limit
    // must give 0, since the unsigned difference would wrap to a huge number.
    const struct {
        const char* name;
        SystemFiles files;
        std::uint64_t expected;
    } cases[] = {
        {"nothing readable", {}, std::numeric_limits<std::uint64_t>::max()},
        {"meminfo alone", {{"/proc/meminfo", kMeminfo}}, 8192 * kMiB},
        {"v2 without a limit", {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", kV2},
                                {"/sys/fs/cgroup/job.slice/step/memory.max", "max\n"},
                                {"/sys/fs/cgroup/job.slice/step/memory.current", "1048576\n"}}, 8192 * kMiB},
        {"v2 limit less its use", {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", kV2},
                                   {"/sys/fs/cgroup/job.slice/step/memory.max", "2147483648\n"},
                                   {"/sys/fs/cgroup/job.slice/step/memory.current", "1073741824\n"}}, 1024 * kMiB},
        {"v2 limit on a parent", {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", kV2},
                                  {"/sys/fs/cgroup/job.slice/memory.max", "536870912\n"}}, 512 * kMiB},
        {"v2 used beyond its limit", {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", "0::/\n"},
                                      {"/sys/fs/cgroup/memory.max", "1048576\n"},
                                      {"/sys/fs/cgroup/memory.current", "2097152\n"}}, 0},
        {"v1 limit less its use", {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", kV1},
                                   {"/sys/fs/cgroup/memory/slurm/job7/memory.limit_in_bytes", "3221225472\n"},
                                   {"/sys/fs/cgroup/memory/slurm/job7/memory.usage_in_bytes", "1073741824\n"}},
         2048 * kMiB},
        {"v1 unlimited, the kernel's largest page-aligned number",
         {{"/proc/meminfo", kMeminfo}, {"/proc/self/cgroup", kV1},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.usage_in_bytes", "15985082368\n"}}, 8192 * kMiB},
        {"the machine's available memory below a cgroup's limit",
         {{"/proc/meminfo", "MemAvailable: 1024 kB\n"}, {"/proc/self/cgroup", "0::/\n"},
          {"/sys/fs/cgroup/memory.max", "1073741824\n"}}, 1024 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path not in the map reads as nullopt, like a missing file.
        const auto read = [&c](const std::string& path) -> std::optional<std::string> {
            const auto found = c.files.find(path);
            return found == c.files.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(AvailableMemory(read), c.expected);
    }
}

}  // namespace

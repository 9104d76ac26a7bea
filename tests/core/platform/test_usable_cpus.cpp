/*
 * Tests how many CPUs a process may use: the size of its affinity mask, lowered by the tightest
 * cgroup quota between its own cgroup and the root, with 1 as the least result. The first test
 * passes in a mask size and a reader over a map of file texts, so both cgroup versions can be
 * played through without the system's own files. The second asks about the real thread and
 * machine.
 */
#include "core/platform/usable_cpus.h"

#include <map>
#include <string>
#include <thread>

#include <sched.h>

#include <gtest/gtest.h>

namespace {

using SystemFiles = std::map<std::string, std::string>;

struct CpuCase {
    const char* name;
    int affinity;
    SystemFiles files;
    int expected;
};

const std::string kV2Only = "0::/job.slice/step\n";
// The "0::" line is the v2 one. Here the CPU controller sits in v1 under /slurm/job7 while v2 is
// at its root, so the two versions have different folders to search.
const std::string kHybrid = "12:cpu,cpuacct:/slurm/job7\n4:memory:/slurm/job7\n0::/\n";

TEST(UsableCpus, TheAffinityMaskLimitedByEveryCgroupQuotaAboveTheProcess)
{
    // Quota divided by period is rounded up: 150000 / 100000 is 1.5 and gives 2, 20000 / 100000
    // gives 1. Where v1 and v2 both limit, 5 from v2 beats 6 from the v1 parent folder.
    const CpuCase cases[] = {
        {"no cgroup file", 8, {}, 8},
        {"v2 without a quota", 8, {{"/proc/self/cgroup", kV2Only}, {"/sys/fs/cgroup/job.slice/step/cpu.max", "max 100000\n"}}, 8},
        {"v2 quota of one and a half CPUs", 8,
         {{"/proc/self/cgroup", kV2Only}, {"/sys/fs/cgroup/job.slice/step/cpu.max", "150000 100000\n"}}, 2},
        {"v2 quota on a parent cgroup", 8,
         {{"/proc/self/cgroup", kV2Only},
          {"/sys/fs/cgroup/job.slice/step/cpu.max", "max 100000\n"},
          {"/sys/fs/cgroup/job.slice/cpu.max", "300000 100000\n"}}, 3},
        {"v2 inside a cgroup namespace", 8, {{"/proc/self/cgroup", "0::/\n"}, {"/sys/fs/cgroup/cpu.max", "400000 100000\n"}}, 4},
        {"v2 quota above the mask", 2, {{"/proc/self/cgroup", kV2Only}, {"/sys/fs/cgroup/job.slice/cpu.max", "800000 100000"}}, 2},
        {"v2 quota below one CPU", 8, {{"/proc/self/cgroup", kV2Only}, {"/sys/fs/cgroup/job.slice/step/cpu.max", "20000 100000"}}, 1},
        {"v2 text that is no quota", 8,
         {{"/proc/self/cgroup", kV2Only}, {"/sys/fs/cgroup/job.slice/step/cpu.max", "1.5 100000"}}, 8},
        {"v1 without a quota", 8,
         {{"/proc/self/cgroup", kHybrid},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_period_us", "100000\n"}}, 8},
        {"v1 quota", 8,
         {{"/proc/self/cgroup", kHybrid},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_quota_us", "250000\n"},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_period_us", "100000\n"}}, 3},
        {"v1 quota of the memory controller's folder is not the CPU's", 8,
         {{"/proc/self/cgroup", "4:memory:/slurm/job7\n"},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpu/slurm/job7/cpu.cfs_period_us", "100000\n"}}, 8},
        {"v1 and v2 both limit", 8,
         {{"/proc/self/cgroup", kHybrid},
          {"/sys/fs/cgroup/cpu.max", "500000 100000"},
          {"/sys/fs/cgroup/cpu/slurm/cpu.cfs_quota_us", "600000"},
          {"/sys/fs/cgroup/cpu/slurm/cpu.cfs_period_us", "100000"}}, 5},
        {"an empty mask", 0, {}, 1},
    };
    for (const CpuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A path that the case does not list reads as a file that does not exist.
        const auto read = [&c](const std::string& path) -> std::optional<std::string> {
            const auto found = c.files.find(path);
            return found == c.files.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(UsableCpus(c.affinity, read), c.expected);
    }
}

// The mask is the calling thread's, as taskset and Slurm's binding set it for the process.
TEST(UsableCpus, ThisProcessCountsItsOwnAffinityMask)
{
    int pinned = 0;
    // The mask is set in a thread of its own, since 0 means the calling thread: the pinning ends
    // with it, and the calls after the join see the test's own mask again.
    std::thread([&pinned] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        // If the mask cannot be set, pinned stays 0 and the check below fails instead of passing
        // untested.
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            pinned = UsableCpus();
    }).join();
    EXPECT_EQ(pinned, 1);
    EXPECT_GE(UsableCpus(), 1);
    EXPECT_LE(UsableCpus(), static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

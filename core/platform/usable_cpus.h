#pragma once

#include "core/platform/cgroup_files.h"

// How many CPUs a process may keep busy: the `affinityCpus` its affinity mask allows, or fewer
// when the CPU quota of its cgroup, or of a cgroup above it, grants less time (cgroup v2 cpu.max;
// v1 cpu.cfs_quota_us over cpu.cfs_period_us), a fraction of a CPU counting as a whole one; at least 1.
// The cgroups are found in /proc/self/cgroup and read through `read`.
int UsableCpus(int affinityCpus, const ReadSystemFile& read);

// The same for this process, from its own affinity mask and cgroups. Under Slurm, Kubernetes or a
// container this is what the job was given, not the machine's count.
int UsableCpus();

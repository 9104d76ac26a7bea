/*
 * Turns a per-thread allowance into the process's soft CPU limit, counted from the CPU already
 * spent so that earlier requests take nothing from it.
 */
#include "worker/cpu_budget.h"

#include <algorithm>

#include <magick/MagickCore.h>
#include <sys/resource.h>

CpuBudget::CpuBudget(std::uint32_t secondsPerThread, std::uint64_t libraryThreads)
    : m_secondsPerThread(secondsPerThread),
      m_threads(std::max<std::uint64_t>(libraryThreads > 0 ? libraryThreads : GetMagickResourceLimit(ThreadResource), 1))
{
}

void CpuBudget::Apply() const
{
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = RLIM_INFINITY;
    if (m_secondsPerThread > 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
        // With 7 s of user and 2 s of system time used, 30 s for each of 4 threads gives 10 + 120
        // = 130 s.
        limit.rlim_cur = used + static_cast<rlim_t>(m_secondsPerThread) * m_threads;
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
            limit.rlim_cur = limit.rlim_max;
    }
    setrlimit(RLIMIT_CPU, &limit);
}

#pragma once

#include <cstdint>

// The CPU a request may use. The system counts the CPU of all of a process's threads together,
// so a budget of plain seconds would end a file that the library works on with many threads long
// before the wall clock would, and sooner the more cores the machine has. The budget is therefore
// so many seconds for each of the library's threads the request is given.
class CpuBudget {
public:
    // `libraryThreads` as the program's run gave it; 0 for the library's whole limit.
    CpuBudget(std::uint32_t secondsPerThread, std::uint64_t libraryThreads);

    std::uint32_t SecondsPerThread() const { return m_secondsPerThread; }
    // The threads the request may keep busy.
    std::uint64_t Threads() const { return m_threads; }

    // Lets the request use its budget on top of the CPU the worker has used so far; the system
    // ends the worker with SIGXCPU past that. Only the soft limit moves: the hard one could never
    // be raised again for the next request. No limit when the budget is 0.
    void Apply() const;

private:
    std::uint32_t m_secondsPerThread;
    std::uint64_t m_threads;
};

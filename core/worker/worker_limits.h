#pragma once

#include <cstdint>

// What one decoding worker may take. The defaults are the program's; tests choose short budgets
// and a low memory cap to meet each limit quickly.
struct WorkerLimits {
    static constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

    // The worker's data (heap and private mappings, RLIMIT_DATA); 0 for no cap, and none under
    // AddressSanitizer. Twice the library's own memory limit in the worker, which caps the pixels
    // it keeps in memory; a larger picture's pixel cache is mapped from disk, shared file memory
    // that does not count here (a 144 MP PNG converts). What the cap must catch is what the
    // library does not count, as a text chunk that inflates to a gigabyte.
    std::uint64_t memoryBytes = 1 * kGiB;
    // CPU seconds one request may use for each of the library's threads it is given (see
    // CpuBudget in the worker): a file converting on 8 threads may use 4,800.
    std::uint32_t cpuSeconds = 600;
    // Seconds the program waits for one reply, for a worker stuck on a read that never ends.
    std::uint32_t wallSeconds = 900;
    // The largest file the worker may write: above the library's disk limit, so that a pixel cache
    // it spills to disk fits, yet bounded.
    std::uint64_t outputFileBytes = 32 * kGiB;
};

// Built with AddressSanitizer, which reserves terabytes of shadow memory up front (no data cap can
// hold under it) and whose runtime starts processes of its own (see WorkerSandbox).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif

#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/decoding/decoder_pool.h"

// The test hooks of the worker for the life of one object: workers started meanwhile crash, spin
// or block on the files the hooks name (see worker/test_hook.h). Skips the test in builds without
// them.
class WorkerHooks {
public:
    explicit WorkerHooks(const std::string& hooks) { setenv("KESTROVA_WORKER_TEST_HOOK", hooks.c_str(), 1); }
    ~WorkerHooks() { unsetenv("KESTROVA_WORKER_TEST_HOOK"); }
    WorkerHooks(const WorkerHooks&) = delete;
    WorkerHooks& operator=(const WorkerHooks&) = delete;
};

#ifdef KESTROVA_WORKER_TEST_HOOKS
#define SKIP_WITHOUT_WORKER_HOOKS()
#else
#define SKIP_WITHOUT_WORKER_HOOKS() GTEST_SKIP() << "the worker was built without KESTROVA_WORKER_TEST_HOOKS"
#endif

// Short budgets, so that each limit is met within seconds yet a small file converts well within
// them on a loaded machine and under sanitizers; a memory cap low enough for a test's bomb and
// high enough for everything else the tests convert.
inline WorkerLimits ShortLimits()
{
    WorkerLimits limits;
    limits.memoryBytes = 256ull * 1024 * 1024;
    limits.cpuSeconds = 2;
    limits.wallSeconds = 6;
    return limits;
}

// For a busy loop, which only the CPU budget ends: one second, which a small file's request
// uses a fraction of, and a wall clock that never runs out first (a busy loop on a loaded machine
// may take far longer than its CPU budget to use it up).
inline WorkerLimits CpuBoundLimits()
{
    WorkerLimits limits = ShortLimits();
    limits.cpuSeconds = 1;
    limits.wallSeconds = 3600;
    return limits;
}

// For a read that never ends, which only the wall clock ends: a shorter one than ShortLimits',
// still many times what a small file's reply takes, a fresh worker's start included, on a loaded
// machine and under sanitizers.
inline WorkerLimits BlockedReadLimits()
{
    WorkerLimits limits = ShortLimits();
    limits.wallSeconds = 3;
    return limits;
}

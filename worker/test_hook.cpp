#include "worker/test_hook.h"

#ifdef KESTROVA_WORKER_TEST_HOOKS

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

[[noreturn]] void Block()
{
    int ends[2] = {-1, -1};
    char byte = 0;
    if (pipe(ends) == 0)
        while (read(ends[0], &byte, 1) != 0) {
        }
    std::abort();
}

[[noreturn]] void SpinHere()
{
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// As a library that keeps all its threads busy: the CPU budget then runs out as fast as the
// request's share of the machine allows, whatever the number of cores.
[[noreturn]] void Spin(std::uint64_t threads)
{
    for (std::uint64_t more = 1; more < threads; ++more)
        std::thread(SpinHere).detach();
    SpinHere();
}

void UseCpuSeconds(double seconds)
{
    timespec used{};
    volatile unsigned long turns = 0;
    do {
        turns = turns + 1;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    } while (static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9 < seconds);
}

void KeepBusy(const CpuBudget& cpu)
{
    const double seconds = 0.75 * cpu.SecondsPerThread();
    std::vector<std::thread> threads;
    for (std::uint64_t more = 1; more < cpu.Threads(); ++more)
        threads.emplace_back(UseCpuSeconds, seconds);
    UseCpuSeconds(seconds);
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace

void ActOnTestHook(const std::string& sourcePath, const CpuBudget& cpu)
{
    const char* hooks = std::getenv("KESTROVA_WORKER_TEST_HOOK");
    if (!hooks)
        return;
    const std::string_view name = std::string_view(sourcePath).substr(sourcePath.rfind('/') + 1);
    std::string_view rest = hooks;
    while (!rest.empty()) {
        const std::string_view hook = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), hook.size() + 1));
        const auto colon = hook.find(':');
        if (colon == std::string_view::npos || hook.substr(colon + 1) != name)
            continue;
        const std::string_view action = hook.substr(0, colon);
        if (action == "crash") {
            // As the system ends a crashing process; a sanitizer's handler would report and exit.
            std::signal(SIGSEGV, SIG_DFL);
            raise(SIGSEGV);
        }
        if (action == "spin")
            Spin(cpu.Threads());
        if (action == "busy")
            KeepBusy(cpu);
        if (action == "block")
            Block();
        if (action == "exec")
            execl("/bin/true", "true", static_cast<char*>(nullptr));
    }
}

#else

void ActOnTestHook(const std::string&, const CpuBudget&)
{
}

#endif

#include "worker/test_hook.h"

#ifdef KESTROVA_WORKER_TEST_HOOKS

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <magick/MagickCore.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

[[noreturn]] void Block()
{
    int ends[2] = {-1, -1};
    char byte = 0;
    // The write end stays open in this process, so the read never meets an end of file and waits.
    if (pipe(ends) == 0)
        while (read(ends[0], &byte, 1) != 0) {
        }
    std::abort();
}

[[noreturn]] void SpinHere()
{
    // Volatile, so the compiler has to keep the loop's work.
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

// A temporary file made by the library's own means, as its pixel cache makes one when it spills to
// disk, kept while the worker blocks.
[[noreturn]] void Spill()
{
    char path[MaxTextExtent] = {};
    if (AcquireUniqueFileResource(path) < 0)
        std::abort();
    Block();
}

bool Opened(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Whether either way of truncating `victim` by its name went through.
bool TruncatedAnything(const std::string& victim)
{
    const bool truncated = Opened(victim, O_RDONLY | O_TRUNC);
    return (truncate(victim.c_str(), 0) == 0) || truncated;
}

// Whether each change to `victim` and its folder went through. The order matters: a change that
// goes through must not keep a later one from being tried.
bool ChangedAnything(const std::string& victim)
{
    const std::string folder = victim.substr(0, victim.rfind('/'));
    bool changed = Opened(victim, O_WRONLY | O_APPEND);
    changed |= TruncatedAnything(victim);
    changed |= Opened(folder + "/planted", O_WRONLY | O_CREAT | O_EXCL);
    changed |= mkdir((folder + "/planted-folder").c_str(), 0700) == 0;
    changed |= symlink(victim.c_str(), (folder + "/planted-link").c_str()) == 0;
    changed |= rename(victim.c_str(), (victim + ".moved").c_str()) == 0;
    changed |= unlink(victim.c_str()) == 0;
    return changed;
}

// Its own temporary folder stays the worker's to write in.
bool WritesInItsOwnFolder()
{
    std::error_code error;
    const std::string file = (std::filesystem::temp_directory_path(error) / "tamper-check").string();
    return !error && Opened(file, O_WRONLY | O_CREAT | O_TRUNC) && unlink(file.c_str()) == 0;
}

// Ends the worker as the hooks that try changes say: exit status 0 when none went through.
[[noreturn]] void EndAfterTrying(bool changed)
{
    if (changed)
        std::abort();
    _exit(0);
}

bool Named(std::string_view hooks, std::string_view item)
{
    while (!hooks.empty()) {
        const std::string_view hook = hooks.substr(0, hooks.find(','));
        if (hook == item)
            return true;
        hooks.remove_prefix(std::min(hooks.size(), hook.size() + 1));
    }
    return false;
}

}  // namespace

bool TestHookTurnsOffLandlock()
{
    const char* hooks = std::getenv("KESTROVA_WORKER_TEST_HOOK");
    return hooks && Named(hooks, "no-landlock");
}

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
        if (action == "spill")
            Spill();
        if (action == "tamper")
            EndAfterTrying(ChangedAnything(sourcePath + ".victim") || !WritesInItsOwnFolder());
        if (action == "truncate")
            EndAfterTrying(TruncatedAnything(sourcePath + ".victim"));
        if (action == "exec")
            execl("/bin/true", "true", static_cast<char*>(nullptr));
    }
}

#else

void ActOnTestHook(const std::string&, const CpuBudget&)
{
}

bool TestHookTurnsOffLandlock()
{
    return false;
}

#endif

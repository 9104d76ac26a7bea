/*
 * Reads the hook list from the environment on each call and acts on entries whose name equals the
 * source's file name.
 */
#include "worker/test_hook.h"

#ifdef KESTROVA_WORKER_TEST_HOOKS

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>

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

[[noreturn]] void Spin()
{
    // Volatile, so the compiler has to keep the loop's work.
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

}  // namespace

void ActOnTestHook(const std::string& sourcePath)
{
    const char* hooks = std::getenv("KESTROVA_WORKER_TEST_HOOK");
    if (!hooks)
        return;
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
    const std::string_view name = std::string_view(sourcePath).substr(sourcePath.rfind('/') + 1);
    std::string_view rest = hooks;
    while (!rest.empty()) {
        const std::string_view hook = rest.substr(0, rest.find(','));
        // Drops the entry and its comma; min covers the last entry, which has none.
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
            Spin();
        if (action == "block")
            Block();
        if (action == "exec")
            execl("/bin/true", "true", static_cast<char*>(nullptr));
    }
}

#else

void ActOnTestHook(const std::string&)
{
}

#endif

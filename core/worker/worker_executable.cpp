/*
 * Finds the worker program from where the running executable lies, not from the search path or
 * working folder, with a path set at build time as the last resort.
 */
#include "core/worker/worker_executable.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

bool Runnable(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string WorkerExecutable()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Going up twice drops the program's name and its folder: /usr/bin/app gives /usr, so
        // /usr/libexec/kestrova is tried before /usr/lib/kestrova.
        const std::filesystem::path prefix = self.parent_path().parent_path();
        for (const char* folder : {"libexec/kestrova", "lib/kestrova"})
            if (const auto installed = prefix / folder / kWorkerExecutableName; Runnable(installed))
                return installed.string();
    }
#ifdef KESTROVA_WORKER_BUILD_PATH
    if (Runnable(KESTROVA_WORKER_BUILD_PATH))
        return KESTROVA_WORKER_BUILD_PATH;
#endif
    return {};
}

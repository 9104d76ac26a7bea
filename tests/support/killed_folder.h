#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/locked_folder.h"
#include "support/temp_dir.h"

// A locked folder as a killed process leaves it: made, locked and marked by a child process, with a
// half-written `result.png` in it, and then the child gone without removing anything. Its path;
// empty when the child failed.
inline std::string LeftByKilledProcess(const std::string& parent, std::string_view prefix)
{
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
        before.insert(entry.path());
    const pid_t child = fork();
    if (child == 0) {
        const LockedFolder* folder = new LockedFolder(parent, prefix);  // never destroyed, as in a kill
        _exit(!folder->Path().empty() && WriteFileBytes(folder->Path() + "/result.png", "half") ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    for (const auto& entry : std::filesystem::directory_iterator(parent))
        if (!before.contains(entry.path()))
            return entry.path().string();
    return {};
}

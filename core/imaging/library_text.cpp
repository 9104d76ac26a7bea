/*
 * Plain substring searches decide whether a library message says anything useful and swap names
 * within it.
 */
#include "core/imaging/library_text.h"

bool IsUsefulLibraryText(const std::string& text)
{
    return !text.empty() && text.find("no images defined") == std::string::npos;
}

std::string WithUserNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names)
{
    for (const auto& [ours, users] : names) {
        if (ours.empty() || ours == users)
            continue;
        // Resuming past the inserted name keeps a `users` that contains `ours` from looping
        // forever.
        for (auto at = text.find(ours); at != std::string::npos; at = text.find(ours, at + users.size()))
            text.replace(at, ours.size(), users);
    }
    return text;
}

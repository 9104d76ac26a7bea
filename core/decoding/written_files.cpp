/*
 * Finds the files a conversion left under a staging name and tells whether one of them grew to the
 * process's file-size limit.
 */
#include "core/decoding/written_files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/path_text.h"

std::vector<std::string> WrittenFiles(const std::string& stagedName)
{
    std::vector<std::string> files;
    // Counts up from frame 0 and stops at the first missing number, so files after a gap are not
    // listed.
    for (std::size_t frame = 0; access(path_text::NumberedName(stagedName, frame).c_str(), F_OK) == 0; ++frame)
        files.push_back(path_text::NumberedName(stagedName, frame));
    // The plain name is returned without checking that it exists, so callers must cope with a
    // missing file.
    if (files.empty())
        files.push_back(stagedName);
    return files;
}

std::optional<std::uint64_t> ReachedFileSizeLimit(const std::string& stagedName)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    for (const std::string& file : WrittenFiles(stagedName)) {
        struct stat status {};
        // Equality counts, because a write cut off by the limit can leave a file of exactly that
        // size.
        if (stat(file.c_str(), &status) == 0 && static_cast<rlim_t>(status.st_size) >= limit.rlim_cur)
            return limit.rlim_cur;
    }
    return std::nullopt;
}

#include "core/platform/unique_file.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/path_text.h"

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

UniqueFile CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::optional<mode_t> permissions)
{
    static std::atomic<unsigned long> counter{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path =
            path_text::Join(folder, prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + suffix);
        FileHandle handle(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (handle) {
            // The umask applies to the create only; a stand-in takes the exact bits of its original.
            if (permissions)
                fchmod(handle.Get(), *permissions & 07777);
            return {std::move(handle), std::move(path)};
        }
        if (errno != EEXIST)
            break;
    }
    return {FileHandle(), {}};
}

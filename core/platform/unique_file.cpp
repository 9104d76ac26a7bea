#include "core/platform/unique_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/path_text.h"

namespace {

constexpr int kNameAttempts = 100;

// A process id is reused once its process is gone, and a file a killed process left keeps it:
// the random part tells our names from those.
std::string RandomPart()
{
    std::uint64_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
        value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

UniqueFile CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::optional<mode_t> permissions)
{
    static std::atomic<unsigned long> counter{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string path = path_text::Join(folder, prefix + "-" + std::to_string(getpid()) + "-" + RandomPart() + "-" +
                                                       std::to_string(++counter) + suffix);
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

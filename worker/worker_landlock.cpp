#include "worker/worker_landlock.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/platform/file_handle.h"

namespace {

// Rights of later versions than the system's headers know, by their numbers in the kernel's
// interface.
constexpr std::uint64_t kRefer = 1ULL << 13;     // version 2
constexpr std::uint64_t kTruncate = 1ULL << 14;  // version 3

constexpr std::uint64_t kMakeAnything = LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                                        LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                                        LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                                        LANDLOCK_ACCESS_FS_MAKE_SYM;
// Every change to the file system the fence takes charge of. Reading and running files stay
// free: the worker reads its sources and the library's coders, and the system-call filter keeps
// it from starting programs.
constexpr std::uint64_t kChanges = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                   LANDLOCK_ACCESS_FS_REMOVE_FILE | kMakeAnything | kRefer | kTruncate;
// The temporary folder holds the library's files, our own folder of links to the sources, and the
// worker's policy.
constexpr std::uint64_t kTempRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                      LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_DIR |
                                      LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SYM | kRefer |
                                      kTruncate;
// Staging holds result files only, in folders the program makes.
constexpr std::uint64_t kStagingRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                                         LANDLOCK_ACCESS_FS_MAKE_REG | kTruncate;

// What the kernel of each version knows of kChanges.
std::uint64_t KnownChanges(int version)
{
    std::uint64_t known = kChanges;
    if (version < 3)
        known &= ~kTruncate;
    if (version < 2)
        known &= ~kRefer;
    return known;
}

bool Allow(int ruleset, const std::string& folder, std::uint64_t rights)
{
    const FileHandle opened(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened)
        return false;
    landlock_path_beneath_attr beneath{};
    beneath.allowed_access = rights;
    beneath.parent_fd = opened.Get();
    return syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
}

}  // namespace

int WorkerLandlock::KernelVersion()
{
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return version > 0 ? static_cast<int>(version) : 0;
}

WorkerLandlock::Result WorkerLandlock::Enter(const std::string& temp, const std::string& staging)
{
    const int version = KernelVersion();
    if (version == 0)
        return Result::Unsupported;
    const std::uint64_t known = KnownChanges(version);
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = known;
    const FileHandle ruleset(static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (!ruleset || !Allow(ruleset.Get(), temp, kTempRights & known) ||
        (!staging.empty() && !Allow(ruleset.Get(), staging, kStagingRights & known)))
        return Result::Failed;
    // The kernel puts up no fence without this. The program starts its workers so, and the setting
    // holds across exec; it is said again for a worker started some other way.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || syscall(SYS_landlock_restrict_self, ruleset.Get(), 0) != 0)
        return Result::Failed;
    return Result::Fenced;
}

#include "core/platform/locked_folder.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/host_identity.h"
#include "core/platform/path_text.h"
#include "core/platform/shared_file_system.h"

namespace {

// Each attempt lost means a sweep by another process came just then; a few in a row are rare.
constexpr int kFolderAttempts = 32;
constexpr std::size_t kRandomSuffix = 6;  // what mkdtemp puts in place of "XXXXXX"
// Deeper than anything of ours; a tree beyond it is left rather than followed without end.
constexpr int kDeepestLevel = 32;
// Made in each folder of ours once it is locked, holding the identity of the host that made it.
// Earlier versions of the program made their private folders under the same names without a lock:
// one of theirs that is unlocked may still be in use, and is taken for stale only once nothing has
// changed in it for a day.
constexpr const char* kMarker = ".kestrova-locked";
// More than any host identity takes; a longer mark is not one of ours.
constexpr std::size_t kLongestMark = 512;
constexpr time_t kUnmarkedStaleSeconds = 24 * 60 * 60;

// The names in an open folder, "." and ".." left out; the folder's own handle stays open.
std::vector<std::string> EntriesOf(int folder)
{
    const int listed = dup(folder);
    DIR* listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(listing);
    return names;
}

void RemoveEntry(int parent, const std::string& name, int level);

// Empties an open folder, going into its folders by their handles: a link inside is removed, never
// followed, so nothing outside the folder is touched.
void EmptyFolder(int folder, int level)
{
    for (const std::string& name : EntriesOf(folder))
        RemoveEntry(folder, name, level + 1);
}

void RemoveEntry(int parent, const std::string& name, int level)
{
    if (unlinkat(parent, name.c_str(), 0) == 0 || errno != EISDIR || level > kDeepestLevel)
        return;
    const FileHandle folder(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return;
    EmptyFolder(folder.Get(), level);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

void WriteMarker(int folder)
{
    const FileHandle marker(openat(folder, kMarker, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    const std::string& host = ThisHostIdentity();
    if (marker && !host.empty())
        (void)!write(marker.Get(), host.data(), host.size());
}

// The host that made the folder, from its marker; empty when it has none or it cannot be read.
std::string MakerOf(int folder)
{
    const FileHandle marker(openat(folder, kMarker, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::string mark(kLongestMark, '\0');
    const ssize_t length = marker ? read(marker.Get(), mark.data(), mark.size()) : -1;
    mark.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return mark;
}

bool NamedAsOurs(std::string_view name, std::string_view prefix, bool anySuffix)
{
    return name.starts_with(prefix) && (anySuffix ? name.size() > prefix.size() : name.size() == prefix.size() + kRandomSuffix);
}

}  // namespace

LockedFolder::LockedFolder(const std::string& parent, std::string_view prefix)
{
    if (parent.empty()) {
        m_error = ENOENT;
        return;
    }
    for (int attempt = 0; attempt < kFolderAttempts && m_path.empty(); ++attempt) {
        std::string pattern = path_text::Join(parent, std::string(prefix) + "XXXXXX");
        if (!mkdtemp(pattern.data())) {
            m_error = errno;
            return;
        }
        // A sweep by another process may take the folder for stale between its making and our
        // lock; it is gone then, and another is made.
        FileHandle handle(open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!handle && errno == ENOENT)
            continue;
        if (!handle) {
            m_error = errno;
            rmdir(pattern.c_str());
            return;
        }
        flock(handle.Get(), LOCK_EX);
        struct stat info {};
        if (fstat(handle.Get(), &info) != 0 || info.st_nlink == 0)
            continue;
        WriteMarker(handle.Get());
        m_path = std::move(pattern);
        m_lock.emplace(std::move(handle));
    }
    if (m_path.empty() && m_error == 0)
        m_error = ENOENT;
}

LockedFolder::~LockedFolder()
{
    if (m_path.empty())
        return;
    EmptyFolder(m_lock->Get(), 0);
    rmdir(m_path.c_str());
}

std::vector<LockedFolder::Left> LockedFolder::RemoveStale(const std::string& parent, std::string_view prefix,
                                                          bool anySuffix, bool unmarkedMayBeLive)
{
    std::vector<Left> left;
    const FileHandle folder(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return left;
    const bool shared = LocksMayMissOtherHosts(folder.Get());
    for (const std::string& name : EntriesOf(folder.Get())) {
        if (!NamedAsOurs(name, prefix, anySuffix))
            continue;
        const FileHandle stale(openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        // Ours are made private; a folder of the user's that only looks like one of ours rarely is.
        if (!stale || fstat(stale.Get(), &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 07777) != 0700 ||
            flock(stale.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // On a shared file system the free lock says only that no process of this host holds it.
        if (shared) {
            const std::string maker = MakerOf(stale.Get());
            if (maker.empty() || maker != ThisHostIdentity()) {
                left.push_back({path_text::Join(parent, name), maker});
                continue;
            }
        }
        const bool marked = faccessat(stale.Get(), kMarker, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
        if (unmarkedMayBeLive && !marked && info.st_mtime > time(nullptr) - kUnmarkedStaleSeconds)
            continue;
        EmptyFolder(stale.Get(), 0);
        unlinkat(folder.Get(), name.c_str(), AT_REMOVEDIR);
    }
    return left;
}

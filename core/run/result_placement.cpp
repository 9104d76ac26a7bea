#include "core/run/result_placement.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/platform/creation_mask.h"
#include "core/platform/file_handle.h"

namespace {

// The names of a file's extended attributes, as the system lists them (each ended by a NUL).
std::vector<char> AttributeNames(const std::string& path)
{
    for (;;) {
        const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return {};
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = llistxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE)
            return {};
    }
}

// Attributes the system refuses us (another user's namespace, a read-only one) are left out.
void CopyAttributes(const std::string& from, int to)
{
    const std::vector<char> names = AttributeNames(from);
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        at += std::char_traits<char>::length(name) + 1;
        const ssize_t size = lgetxattr(from.c_str(), name, nullptr, 0);
        if (size < 0)
            continue;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = lgetxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0)
            fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
    }
}

// The mode first, so that a copied access ACL and the mode agree; the owner last, since after it
// we may no longer be allowed to change the rest.
void AdoptTarget(int staged, const std::string& target, const struct stat& info)
{
    fchmod(staged, info.st_mode & 07777);
    CopyAttributes(target, staged);
    if (fchown(staged, info.st_uid, info.st_gid) != 0)
        fchown(staged, static_cast<uid_t>(-1), info.st_gid);
}

// Done while the file is still in our private staging folder, where nobody else can open it, so
// that it is never seen with the bits the library gave it. A link is not followed: the staged
// name is the library's, and what it left there is not ours to trust.
int NarrowPermissions(const std::string& staged, mode_t sourcePermissions)
{
    const FileHandle handle(open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!handle || fstat(handle.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    return fchmod(handle.Get(), sourcePermissions & 0666 & ~CreationMask()) == 0 ? 0 : errno;
}

}  // namespace

int PlaceWithoutReplacing(const std::string& staged, const std::string& target, mode_t sourcePermissions)
{
    if (const int error = NarrowPermissions(staged, sourcePermissions); error != 0)
        return error;
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (link(staged.c_str(), target.c_str()) != 0)
        return errno;
    unlink(staged.c_str());
    return 0;
}

int ReplaceExisting(const std::string& staged, const std::string& target)
{
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0)
        return errno;
    if (S_ISREG(info.st_mode)) {
        if (access(target.c_str(), W_OK) != 0)
            return EACCES;
        const FileHandle handle(open(staged.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!handle)
            return errno;
        AdoptTarget(handle.Get(), target, info);
    }
    return rename(staged.c_str(), target.c_str()) == 0 ? 0 : errno;
}

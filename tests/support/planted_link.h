#pragma once

#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Links that another user planted in a shared, sticky folder such as /tmp, for the tests of the
// kernel's protected_symlinks rule. Giving a file to someone else takes root (lchown); where that
// is refused the helpers say false and the test skips.

// The uid of "nobody", whom the planted links belong to.
inline constexpr uid_t kOtherUser = 65534;

// A world-writable, sticky folder at `path` that belongs to `owner`.
inline bool MakeSharedFolder(const std::string& path, uid_t owner)
{
    return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 01777) == 0 &&
           chown(path.c_str(), owner, gid_t(-1)) == 0;
}

// `link`, leading to `target`, that belongs to `owner`.
inline bool MakeLinkOf(uid_t owner, const std::string& target, const std::string& link)
{
    return symlink(target.c_str(), link.c_str()) == 0 && lchown(link.c_str(), owner, gid_t(-1)) == 0;
}

inline const char* const kNeedsRoot = "giving a link to another user takes root";

/*
 * Splits the part of a path below a starting folder into names and walks them top down, either
 * creating what is missing or only listing it. The creating walk resolves one name at a time
 * against an open descriptor of its parent, so renaming or replacing a folder higher up cannot
 * redirect it. The listing walk checks whole path texts instead. Both stop at the first failure
 * and refuse empty, "." and ".." names with EINVAL.
 */
#include "core/run/output_folders.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/platform/file_handle.h"
#include "core/platform/path_text.h"

namespace {

// The names of the folders of `folder` below `below`, top first; empty when it is `below` itself.
std::vector<std::string> NamesBelow(const std::string& below, const std::string& folder)
{
    std::vector<std::string> names;
    if (folder.size() <= below.size())
        return names;
    // Only lengths are compared, so the caller must pass a folder that really lies below. For
    // "/out" and "/out/a" the start is 5, past the separator; for "/" it is 1, since that text
    // already ends in one.
    const std::size_t start = below.back() == kPathSeparator ? below.size() : below.size() + 1;
    std::string_view rest = std::string_view(folder).substr(start);
    while (!rest.empty()) {
        // A doubled separator, as in "a//b", yields an empty name that the callers refuse; a
        // single trailing one yields nothing.
        const std::size_t separator = rest.find(kPathSeparator);
        names.emplace_back(rest.substr(0, separator));
        rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    }
    return names;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why `name` in the open folder `parent` cannot be entered, from the errno of the open.
Failure EntryFailure(int parent, const std::string& name, const std::string& path, int error)
{
    struct stat status {};
    // Opening a link with these flags can fail with the same errno as opening a plain file, so the
    // entry itself is looked at to tell them apart.
    if ((error == ELOOP || error == ENOTDIR) && fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return {.kind = S_ISLNK(status.st_mode) ? FailureKind::FolderIsLink : FailureKind::FolderIsFile, .path = path};
    return {.kind = FailureKind::FolderNotMade, .error = error, .path = path};
}

}  // namespace

Failure MakeOutputFolders(const std::string& below, const std::string& folder)
{
    // The starting folder may itself be a link, so O_NOFOLLOW is left out here.
    std::optional<FileHandle> current(std::in_place, open(below.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!*current)
        return {.kind = FailureKind::FolderNotMade, .error = errno, .path = below};
    std::string path = below;
    for (const std::string& name : NamesBelow(below, folder)) {
        path = path_text::Join(path, name);
        if (name.empty() || name == "." || name == "..")
            return {.kind = FailureKind::FolderNotMade, .error = EINVAL, .path = path};
        int fd = openat(current->Get(), name.c_str(), kFolderFlags);
        if (fd < 0 && errno == ENOENT) {
            // EEXIST is no failure: another process may have made the folder since the open above,
            // and the second open decides whether it can be entered.
            if (mkdirat(current->Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return {.kind = FailureKind::FolderNotMade, .error = errno, .path = path};
            fd = openat(current->Get(), name.c_str(), kFolderFlags);
        }
        if (fd < 0)
            return EntryFailure(current->Get(), name, path, errno);
        current.emplace(fd);
    }
    return {};
}

Failure OutputFoldersToMake(const std::string& below, const std::string& folder, std::vector<std::string>& missing)
{
    std::string path = below;
    for (const std::string& name : NamesBelow(below, folder)) {
        path = path_text::Join(path, name);
        if (name.empty() || name == "." || name == "..")
            return {.kind = FailureKind::FolderNotMade, .error = EINVAL, .path = path};
        struct stat status {};
        // Once one folder is missing, those below it are listed without a look at the disk.
        if (!missing.empty() || lstat(path.c_str(), &status) != 0)
            missing.push_back(path);
        else if (S_ISLNK(status.st_mode))
            return {.kind = FailureKind::FolderIsLink, .path = path};
        else if (!S_ISDIR(status.st_mode))
            return {.kind = FailureKind::FolderIsFile, .path = path};
    }
    return {};
}

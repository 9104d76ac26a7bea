#include "core/platform/link_walk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/path_text.h"

namespace {

// The kernel's own bound on the links one lookup follows.
constexpr int kMostLinks = 40;

void PushParts(std::deque<std::string>& parts, const std::string& path)
{
    std::deque<std::string> front;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find(kPathSeparator, start), path.size());
        if (end > start)
            front.emplace_back(path, start, end - start);
        start = end + 1;
    }
    parts.insert(parts.begin(), front.begin(), front.end());
}

std::string FullPath(const std::string& path)
{
    if (path.starts_with(kPathSeparator))
        return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? path : path_text::Join(current.native(), path);
}

// The rule as the kernel applies it to the link `link` in the folder `folder`.
bool MayFollow(const struct stat& link, const struct stat& folder)
{
    const mode_t shared = S_ISVTX | S_IWOTH;
    return link.st_uid == geteuid() || (folder.st_mode & shared) != shared || folder.st_uid == link.st_uid;
}

}  // namespace

LinkWalk WalkLinks(const std::string& path)
{
    LinkWalk walk;
    std::deque<std::string> parts;
    PushParts(parts, FullPath(path));
    // What has been walked holds no link, so ".." in it is plain text: the folder it names.
    std::string done;
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            done.erase(std::min(done.size(), done.rfind(kPathSeparator)));
            continue;
        }
        const std::string next = done + kPathSeparator + part;
        struct stat info {};
        if (lstat(next.c_str(), &info) != 0) {
            // Nothing there: no link can follow, and the rest is for whoever uses the path to judge.
            done = next;
            for (const std::string& rest : parts)
                done += kPathSeparator + rest;
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        struct stat folder {};
        if (stat(done.empty() ? "/" : done.c_str(), &folder) != 0 || !MayFollow(info, folder)) {
            walk.refusedLink = next;
            return walk;
        }
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(next, error).native();
        if (++links > kMostLinks || error) {
            walk.error = error ? error.value() : ELOOP;
            return walk;
        }
        if (target.starts_with(kPathSeparator))
            done.clear();
        PushParts(parts, target);
    }
    walk.target = done.empty() ? std::string(1, kPathSeparator) : done;
    // "name/" asks for a folder; the separator keeps asking when the path is used.
    if (path.ends_with(kPathSeparator) && !walk.target.ends_with(kPathSeparator))
        walk.target += kPathSeparator;
    return walk;
}

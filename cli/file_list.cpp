#include "cli/file_list.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "core/platform/file_handle.h"
#include "core/platform/path_text.h"

namespace {

// Opened without blocking, so that a FIFO without a writer yet waits in poll below, where a
// signal can end the wait; reads block again once open.
FileHandle OpenList(const std::string& source)
{
    FileHandle file(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file)
        fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

// The whole text of `fd`, or the system's reason it could not be read. False when `stoppedFd`
// became readable first.
bool ReadAll(int fd, int stoppedFd, std::string& text, std::string& error)
{
    char buffer[65536];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stoppedFd, POLLIN, 0}};
        if (poll(fds, stoppedFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return true;
        }
        if (stoppedFd >= 0 && fds[1].revents)
            return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR && errno != EAGAIN) {
            error = std::strerror(errno);
            return true;
        }
    }
}

// The names of a list's text, empty ones skipped, a last name without its end included.
std::vector<std::string> SplitFileList(std::string_view text, char end)
{
    std::vector<std::string> names;
    while (!text.empty()) {
        const auto stop = text.find(end);
        const std::string_view name = text.substr(0, stop);
        if (!name.empty())
            names.emplace_back(name);
        text.remove_prefix(stop == std::string_view::npos ? text.size() : stop + 1);
    }
    return names;
}

}  // namespace

FileList ReadFileList(const std::string& source, bool nulSeparated, int stoppedFd)
{
    FileList list;
    const bool standardInput = source == "-";
    const FileHandle opened = standardInput ? FileHandle() : OpenList(source);
    const int fd = standardInput ? STDIN_FILENO : opened.Get();
    std::string text;
    std::string error = fd < 0 ? std::strerror(errno) : std::string();
    if (fd >= 0 && !ReadAll(fd, stoppedFd, text, error))
        return list;
    // A name holds no NUL byte: the system would read such a path as another, shorter one.
    if (error.empty() && !nulSeparated && text.find('\0') != std::string::npos)
        error = "it holds a NUL byte; give --null for names that end with one";
    if (!error.empty()) {
        list.error = "cannot read the file list \"" + source + "\": " + error;
        return list;
    }
    list.paths = path_text::FullPaths(SplitFileList(text, nulSeparated ? '\0' : '\n'));
    return list;
}

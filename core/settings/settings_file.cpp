#include "core/settings/settings_file.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failures/system_failure.h"
#include "core/platform/file_handle.h"
#include "core/platform/link_walk.h"
#include "core/platform/path_text.h"
#include "core/platform/unique_file.h"
#include "core/settings/options_block.h"

namespace {

// Paths are byte strings that need not be UTF-8, so the files are handled with the system calls
// themselves: a detour through QString would turn such a name into a different one.

bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Reads until `size` bytes or the end; the count read, or -1 on an error.
ssize_t ReadUpTo(int fd, char* bytes, std::size_t size)
{
    std::size_t count = 0;
    while (count < size) {
        const ssize_t got = read(fd, bytes + count, size - count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        count += std::size_t(got);
    }
    return ssize_t(count);
}

// Writes `bytes` to the open file `fd` named `temp`, then puts it at `target`: 0, or the errno of
// the step that failed.
int WriteAndRename(FileHandle& fd, const std::string& bytes, const std::string& temp, const std::string& target)
{
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size()) || fsync(fd.Get()) != 0) {
        const int error = errno;
        fd.Close();
        return error;
    }
    if (!fd.Close() || rename(temp.c_str(), target.c_str()) != 0)
        return errno;
    return 0;
}

// False, with `failure` as the reason where one is asked for.
bool Refused(Failure* why, Failure failure)
{
    if (why)
        *why = std::move(failure);
    return false;
}

bool Refused(Failure* why, FailureKind kind)
{
    return Refused(why, Failure{.kind = kind});
}

// The system's reason, from errno as the failed call left it.
bool RefusedBySystem(Failure* why)
{
    return Refused(why, SystemFailure(errno));
}

}  // namespace

bool WriteSettingsFile(const ProjectConfig& record, const OutputOptions& options, const std::string& path,
                       Failure* why)
{
    if (why)
        *why = {};
    if (path.empty())
        return Refused(why, SystemFailure(ENOENT));
    if (record.magic != kProjectConfigMagic)
        return Refused(why, FailureKind::NoSignature);
    ProjectConfig stored = record;
    stored.fileList = 0;
    std::string bytes(reinterpret_cast<const char*>(&stored), sizeof stored);
    bytes += EncodeOptionsBlock(options);

    // A link stays a link, and the file it leads to receives the bytes; but not one that anyone
    // could have planted there, which would have us replace a file of the user's choosing.
    const LinkWalk walk = WalkLinks(path);
    if (!walk.refusedLink.empty())
        return Refused(why, {.kind = FailureKind::PlantedLink, .path = walk.refusedLink});
    if (walk.error != 0)
        return Refused(why, SystemFailure(walk.error));
    const std::string& target = walk.target;
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return RefusedBySystem(why);
    // A device, pipe, socket or folder at the name is never renamed over: as root that would
    // replace /dev/null itself.
    if (exists && !S_ISREG(existing.st_mode))
        return Refused(why, FailureKind::NotRegularFile);
    UniqueFile temp = CreateUniqueFile(path_text::Folder(target), ".kestrova", "",
                                       exists ? std::optional<mode_t>(existing.st_mode) : std::nullopt);
    FileHandle& fd = temp.handle;
    if (!fd)
        return RefusedBySystem(why);
    // The new bytes reach the disk before the name moves over to them, so a crash or a full disk
    // leaves either the old file or the new one, never a torn one.
    const int error = WriteAndRename(fd, bytes, temp.path, target);
    if (error == 0)
        return true;
    unlink(temp.path.c_str());
    return Refused(why, SystemFailure(error));
}

bool ReadSettingsFile(ProjectConfig& record, OutputOptions& options, const std::string& path, Failure* why)
{
    if (why)
        *why = {};
    if (path.empty())
        return Refused(why, SystemFailure(ENOENT));
    if (record.magic != kProjectConfigMagic)
        return Refused(why, FailureKind::NoSignature);
    // Opening without waiting keeps a named pipe with no writer from hanging the program; only a
    // regular file is read, so nothing can keep the read itself waiting either.
    const FileHandle fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd) {
        // A socket cannot be opened at all: the system's error then says less than its type.
        const int error = errno;
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return Refused(why, FailureKind::NotRegularFile);
        return Refused(why, SystemFailure(error));
    }
    if (fstat(fd.Get(), &info) != 0)
        return RefusedBySystem(why);
    if (!S_ISREG(info.st_mode))
        return Refused(why, FailureKind::NotRegularFile);

    ProjectConfig scratch = DefaultProjectConfig();
    const ssize_t count = ReadUpTo(fd.Get(), reinterpret_cast<char*>(&scratch), sizeof scratch);
    if (count < 0)
        return RefusedBySystem(why);
    if (scratch.magic != kProjectConfigMagic)
        return Refused(why, FailureKind::NoSignature);
    // One byte past the limit tells a block that is too long from one that just fits.
    std::string block(kOptionsBlockLimit + 1, '\0');
    const ssize_t blockSize = std::size_t(count) == sizeof scratch ? ReadUpTo(fd.Get(), block.data(), block.size()) : 0;
    if (blockSize < 0)
        return RefusedBySystem(why);
    block.resize(std::size_t(blockSize));
    // Taking the record without a block that is there would run without what the block asks for
    // (metadata removed, say): the file is refused whole.
    DecodedOptions stored = DecodeOptionsBlock(block);
    if (stored.refusal)
        return Refused(why, std::move(stored.refusal));
    const std::uint32_t ownFileList = record.fileList;
    std::memcpy(&record, &scratch, std::size_t(count));
    record.fileList = ownFileList;
    options = std::move(stored.options);
    return true;
}

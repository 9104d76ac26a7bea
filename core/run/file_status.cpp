/*
 * Reads permissions and times from one file's status, puts them on other files, and tells whether
 * a name is taken.
 */
#include "core/run/file_status.h"

#include <fcntl.h>

FileStatus FileStatusOf(const struct stat& info)
{
    FileStatus status;
    status.valid = true;
    // Drops the file type, set-id and sticky bits: 0104755 becomes 0755.
    status.permissions = info.st_mode & 0777;
    status.accessTime = info.st_atim;
    status.modifyTime = info.st_mtim;
    return status;
}

void CopyDateTime(const FileStatus& status, const std::vector<std::string>& outputs)
{
    if (!status.valid)
        return;
    // utimensat expects access time first.
    const timespec times[2] = {status.accessTime, status.modifyTime};
    for (const std::string& output : outputs) {
        utimensat(AT_FDCWD, output.c_str(), times, 0);
        chmod(output.c_str(), status.permissions);
    }
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

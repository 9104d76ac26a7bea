#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

// The parts of a file's status that "keep original date/time attributes" carries over: the
// permission bits (which stand for the read-only attribute) and the access and modification
// times. Linux cannot set a creation time.
struct FileStatus {
    bool valid = false;
    mode_t permissions = 0;
    timespec accessTime{};
    timespec modifyTime{};
};

FileStatus FileStatusOf(const struct stat& info);

// True when anything has the name, a dangling link included: a name that is taken.
bool PathExists(const std::string& path);

// Gives every file of `outputs` the status. Failures are not reported: the output then keeps
// the status it was written with.
void CopyDateTime(const FileStatus& status, const std::vector<std::string>& outputs);

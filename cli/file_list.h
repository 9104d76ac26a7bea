#pragma once

#include <string>
#include <vector>

// The files of --files-from as they were read.
struct FileList {
    std::vector<std::string> paths;  // in the list's order, made full against the current folder
    std::string error;               // why the list could not be read; empty when it was
};

// Reads the list `source` ("-": standard input): one name a line, or with `nulSeparated` one name
// ended by a NUL byte (find -print0). Each name is a path as it stands, every byte counting
// (blanks and carriage returns too), since names on a list must mean the same on every machine:
// nothing is searched, sorted or left out, a name that repeats stays twice, and only empty names
// (empty lines) are skipped. A list of lines with a NUL byte in it is refused. Reading gives up, with no paths, once `stoppedFd` becomes readable,
// so that a list that never ends (a stalled pipe) cannot hold off a signal.
FileList ReadFileList(const std::string& source, bool nulSeparated, int stoppedFd);

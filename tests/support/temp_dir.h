#pragma once

#include <string>

#include <QTemporaryDir>

// A folder of its own for one test, removed with its contents afterwards.
class TempDir {
public:
    TempDir();
    // Qt cannot spell names that are not UTF-8, which its own cleanup then leaves behind.
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Full path of `name` inside the folder.
    std::string Path(const std::string& name = {}) const;

private:
    QTemporaryDir m_dir;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

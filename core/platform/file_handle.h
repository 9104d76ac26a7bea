#pragma once

#include <utility>

#include <unistd.h>

// Owns one open file descriptor. Paths are byte strings that need not be UTF-8, so files are
// handled with the system calls themselves: a detour through QString would turn such a name into a
// different one.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&&) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    explicit operator bool() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    // Closes now, reporting whether the system accepted the close (it can report a late write error).
    bool Close() { return close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

#pragma once

#include <sys/stat.h>

// The process's umask for as long as the object lives.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(umask(mask)) {}
    ~UmaskScope() { umask(m_old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_old;
};

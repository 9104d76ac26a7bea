#pragma once

#include <cstddef>
#include <string>

// Who watches a loading run; called from the worker's thread, which waits for each call.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    // How many files will be read, once, before the first.
    virtual void FileCount(std::size_t count) = 0;
    // The file about to be read, at its 0-based place among them.
    virtual void FileStarted(const std::string& path, std::size_t index) = 0;
};

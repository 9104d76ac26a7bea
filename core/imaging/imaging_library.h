#pragma once

// The imaging library's lifetime for the whole process: constructed once on the main thread
// before any window or worker, destroyed after the last of them has ended.
class ImagingLibrary {
public:
    ImagingLibrary();
    ~ImagingLibrary();
    ImagingLibrary(const ImagingLibrary&) = delete;
    ImagingLibrary& operator=(const ImagingLibrary&) = delete;
};

#pragma once

#include <vector>

#include <magick/MagickCore.h>

// One of the library's resource limits.
struct ResourceLimit {
    ResourceType type;
    MagickSizeType limit;
};

// How the library is set up in a process: the program's setup, or a decoding worker's, which
// runs under limits of its own and must end on a fatal error instead of carrying on.
struct ImagingSetup {
    std::vector<ResourceLimit> limits;
    FatalErrorHandler onFatal = nullptr;    // null: a fatal error fails only the call that met it
    WarningHandler onWarning = nullptr;     // null: KeepCallReport
};

// The imaging library's lifetime for the whole process: constructed once on the main thread
// before any window or worker, destroyed after the last of them has ended.
class ImagingLibrary {
public:
    ImagingLibrary();
    explicit ImagingLibrary(const ImagingSetup& setup);
    ~ImagingLibrary();
    ImagingLibrary(const ImagingLibrary&) = delete;
    ImagingLibrary& operator=(const ImagingLibrary&) = delete;

    // The program's own limits.
    static std::vector<ResourceLimit> ProgramLimits();
};

#pragma once

#include <string>

// The worker's file-system fence (Landlock, which needs no privileges): once it is in place the
// worker still reads anywhere, but may write, create, rename and remove files only beneath its
// temporary folder and the staging folder it was started for, whatever a decoder taken over tries.
// Workers serve file after file and a fence can never be widened, so every output a worker stages
// lies beneath that one staging folder (see WorkerDecoder::StagingFor). The fence uses what the
// kernel offers up to the rights we know: truncating by path is fenced only from the kernel's
// third version on, and the system-call filter refuses it before that (see WorkerSandbox).
class WorkerLandlock {
public:
    enum class Result {
        Fenced,       // in place for the whole process
        Unsupported,  // the kernel has no Landlock, or it is turned off: the worker runs as before
        Failed,       // the kernel has it, yet the fence could not be put up
    };

    // `staging` may be empty: the worker then writes only in `temp`.
    static Result Enter(const std::string& temp, const std::string& staging);
    // The version of the kernel's Landlock interface; 0 when it has none.
    static int KernelVersion();
};

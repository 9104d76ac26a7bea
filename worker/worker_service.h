#pragma once

#include <magick/MagickCore.h>

#include "core/platform/file_handle.h"
#include "core/worker/worker_channel.h"
#include "core/worker/worker_protocol.h"

// A worker's whole work: it answers the program's requests one at a time with the library in
// this process, each within the CPU budget the request names, until the program closes the
// channel.
class WorkerService {
public:
    explicit WorkerService(WorkerChannel& channel);

    void Serve();

    // The library's handlers for a worker: a fatal error (memory the library could not get) is
    // reported to the program as this request's last word and ends the worker, since the library
    // would carry on with null pointers; a warning that memory ran out makes the request fail.
    static void OnFatal(ExceptionType type, const char* reason, const char* description);
    static void OnWarning(ExceptionType type, const char* reason, const char* description);

private:
    WorkerReply Answer(const WorkerRequest& request, FileHandle source);

    WorkerChannel& m_channel;
};

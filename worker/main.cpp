// kestrova-worker: decodes for the program that started it, over the channel it was given (see
// WorkerProcess). Not meant to be started by hand.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/imaging/imaging_library.h"
#include "core/worker/worker_channel.h"
#include "worker/test_hook.h"
#include "worker/worker_landlock.h"
#include "worker/worker_policy.h"
#include "worker/worker_sandbox.h"
#include "worker/worker_service.h"

int main(int argc, char** argv)
{
    // A file size limit fails the write that passed it, with the library's reason, instead of
    // ending the worker.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    WorkerChannel channel{FileHandle(WorkerChannel::kWorkerDescriptor)};
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    const std::string staging = argc > 1 ? argv[1] : "";
    const WorkerPolicy policy(temp);
    if (error || !policy.Install())
        return 1;
    WorkerService service(channel);
    const ImagingLibrary imaging({policy.Limits(), WorkerService::OnFatal, WorkerService::OnWarning});
    // A worker that should be fenced in and is not serves no file: each then fails with its end.
    if (!TestHookTurnsOffLandlock() && WorkerLandlock::Enter(temp, staging) == WorkerLandlock::Result::Failed)
        return 1;
    if (WorkerSandbox::Available() && !WorkerSandbox::Enter())
        return 1;
    service.Serve();
    return 0;
}

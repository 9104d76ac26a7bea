#pragma once

#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include "core/worker/worker_channel.h"
#include "core/failures/failure.h"
#include "core/worker/worker_limits.h"

// One decoding worker process: the worker executable started with its limits, in a process group
// of its own (a Ctrl+C at the terminal is the program's to handle, not the worker's), with
// nothing open but its channel and /dev/null, without new privileges, and ended by the system
// when the program ends. Its temporary files and the library's (the pixel cache spilled to disk
// among them) go into a folder of its own, locked by the program while the worker lives and removed
// once the worker is gone, whatever way it ended; one left by a program that was killed is removed
// by the next program that starts a worker there. It may write only there and beneath `staging`,
// where its kernel supports Landlock (see the worker's WorkerLandlock).
class LockedFolder;

class WorkerProcess {
public:
    // A started worker, or null with the reason in `whyNot`.
    static std::unique_ptr<WorkerProcess> Start(const WorkerLimits& limits, const std::string& staging,
                                                Failure& whyNot);
    // Ends the worker if it still runs.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    WorkerChannel& Channel() { return m_channel; }
    pid_t Pid() const { return m_pid; }

    // Kills the worker unless it has ended already and waits for it: the signal that ended it, or
    // 0 when it exited by itself.
    int End();

private:
    WorkerProcess(pid_t pid, FileHandle channel, std::unique_ptr<LockedFolder> folder);

    pid_t m_pid;
    WorkerChannel m_channel;
    std::unique_ptr<LockedFolder> m_folder;
    std::optional<int> m_endSignal;
};

#include "core/worker/worker_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/locked_folder.h"
#include "core/worker/worker_executable.h"
#include "core/worker/worker_launcher.h"

extern char** environ;

namespace {

constexpr int kChannelDescriptor = WorkerChannel::kWorkerDescriptor;

// Sanitizer findings of a worker must reach the test's log; otherwise a worker has nothing to
// say on stderr, and a compromised one must not write to the user's terminal.
constexpr bool kKeepStderr = kAddressSanitizerBuild;

// Everything the child needs, made before the fork: between fork and exec a child of a program
// with threads may only make system calls.
struct StartPlan {
    std::string executable;
    std::string staging;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
    rlimit data{};
    rlimit fileSize{};
    bool capData = false;
    pid_t parent = 0;
    int channel = -1;
    int null = -1;
};

constexpr std::string_view kWorkerFolderPrefix = "kestrova-worker-";

// Where the library keeps its temporary files (its pixel cache spilled to disk among them) when the
// user has chosen: MAGICK_TEMPORARY_PATH, else MAGICK_TMPDIR; else the system's temporary folder.
std::string LibraryTempParent()
{
    for (const char* name : {"MAGICK_TEMPORARY_PATH", "MAGICK_TMPDIR"})
        if (const char* folder = std::getenv(name); folder && *folder)
            return folder;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temp.string();
}

// The folders of workers of programs that were killed go once per place, before the first worker
// of this process makes its own there.
void RemoveStaleWorkerFolders(const std::string& parent)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    const std::lock_guard lock(mutex);
    if (swept.insert(parent).second)
        LockedFolder::RemoveStale(parent, kWorkerFolderPrefix);
}

// The environment as it is, with every temporary folder the worker and its library know of turned
// to the worker's own.
std::vector<std::string> WorkerEnvironment(const std::string& folder)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("TMPDIR=") || text.starts_with("MAGICK_TMPDIR=") ||
            text.starts_with("MAGICK_TEMPORARY_PATH="))
            continue;
        environment.emplace_back(text);
    }
    for (const char* name : {"TMPDIR=", "MAGICK_TMPDIR=", "MAGICK_TEMPORARY_PATH="})
        environment.push_back(name + folder);
    return environment;
}

rlimit Lowered(int resource, std::uint64_t limit)
{
    rlimit current{};
    getrlimit(resource, &current);
    const auto wanted = static_cast<rlim_t>(limit);
    if (current.rlim_max != RLIM_INFINITY && current.rlim_max < wanted)
        return {current.rlim_max, current.rlim_max};
    if (current.rlim_cur != RLIM_INFINITY && current.rlim_cur < wanted)
        return {current.rlim_cur, current.rlim_max};
    return {wanted, wanted};
}

[[noreturn]] void BecomeWorker(const StartPlan& plan)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != plan.parent)
        _exit(127);  // the program ended before the worker could ask to end with it
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        _exit(127);
    // Both moved above the standard descriptors first: with stdin closed in the program, the
    // channel itself may be descriptor 0.
    const int channel = fcntl(plan.channel, F_DUPFD, kChannelDescriptor + 1);
    const int null = fcntl(plan.null, F_DUPFD, kChannelDescriptor + 1);
    if (channel < 0 || null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        (!kKeepStderr && dup2(null, STDERR_FILENO) < 0) || dup2(channel, kChannelDescriptor) < 0)
        _exit(127);
    if (close_range(kChannelDescriptor + 1, ~0u, 0) != 0)
        _exit(127);
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &plan.fileSize) != 0 ||
        (plan.capData && setrlimit(RLIMIT_DATA, &plan.data) != 0))
        _exit(127);
    execve(plan.executable.c_str(), plan.argv.data(), plan.envp.data());
    _exit(127);
}

}  // namespace

std::unique_ptr<WorkerProcess> WorkerProcess::Start(const WorkerLimits& limits, const std::string& staging,
                                                    Failure& whyNot)
{
    StartPlan plan;
    plan.executable = WorkerExecutable();
    if (plan.executable.empty()) {
        whyNot = {.kind = FailureKind::WorkerMissing, .path = kWorkerExecutableName};
        return nullptr;
    }
    const std::string parent = LibraryTempParent();
    RemoveStaleWorkerFolders(parent);
    auto folder = std::make_unique<LockedFolder>(parent, kWorkerFolderPrefix);
    if (folder->Path().empty()) {
        whyNot = {.kind = FailureKind::WorkerNoFolder, .error = folder->Error()};
        return nullptr;
    }
    auto [ours, theirs] = WorkerChannel::Pair();
    const FileHandle null(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!ours || !null) {
        whyNot = {.kind = FailureKind::WorkerNotStarted, .error = errno};
        return nullptr;
    }
    plan.environment = WorkerEnvironment(folder->Path());
    plan.staging = staging;
    plan.argv = {plan.executable.data()};
    if (!plan.staging.empty())
        plan.argv.push_back(plan.staging.data());
    plan.argv.push_back(nullptr);
    for (std::string& entry : plan.environment)
        plan.envp.push_back(entry.data());
    plan.envp.push_back(nullptr);
    plan.capData = !kAddressSanitizerBuild && limits.memoryBytes > 0;
    plan.data = Lowered(RLIMIT_DATA, limits.memoryBytes);
    plan.fileSize = Lowered(RLIMIT_FSIZE, limits.outputFileBytes);
    plan.parent = getpid();
    plan.channel = theirs.Get();
    plan.null = null.Get();
    const pid_t pid = WorkerLauncher::Launch([&plan]() -> pid_t {
        const pid_t child = fork();
        if (child == 0)
            BecomeWorker(plan);
        return child;
    });
    if (pid < 0) {
        whyNot = {.kind = FailureKind::WorkerNotStarted, .error = errno};
        return nullptr;
    }
    return std::unique_ptr<WorkerProcess>(new WorkerProcess(pid, std::move(ours), std::move(folder)));
}

WorkerProcess::WorkerProcess(pid_t pid, FileHandle channel, std::unique_ptr<LockedFolder> folder)
    : m_pid(pid), m_channel(std::move(channel)), m_folder(std::move(folder))
{
}

WorkerProcess::~WorkerProcess()
{
    End();
}

int WorkerProcess::End()
{
    if (m_endSignal)
        return *m_endSignal;
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    m_folder.reset();
    return *m_endSignal;
}

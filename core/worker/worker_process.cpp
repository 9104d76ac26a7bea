#include "core/worker/worker_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/imaging/literal_image_path.h"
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

// The environment as it is, with the temporary folder turned to the worker's own. The library's
// pixel cache still spills where the user's settings say: MAGICK_TMPDIR, else TMPDIR as given.
std::vector<std::string> WorkerEnvironment(const std::string& folder)
{
    std::vector<std::string> environment;
    bool magickTemp = false;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("TMPDIR="))
            continue;
        magickTemp = magickTemp || text.starts_with("MAGICK_TMPDIR=");
        environment.emplace_back(text);
    }
    if (!magickTemp) {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (!error)
            environment.push_back("MAGICK_TMPDIR=" + temp.string());
    }
    environment.push_back("TMPDIR=" + folder);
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

std::unique_ptr<WorkerProcess> WorkerProcess::Start(const WorkerLimits& limits, Failure& whyNot)
{
    StartPlan plan;
    plan.executable = WorkerExecutable();
    if (plan.executable.empty()) {
        whyNot = {.kind = FailureKind::WorkerMissing, .path = kWorkerExecutableName};
        return nullptr;
    }
    std::string folder = PrivateTempName({});
    if (folder.empty() || mkdir(folder.c_str(), 0700) != 0) {
        whyNot = {.kind = FailureKind::WorkerNoFolder, .error = errno};
        return nullptr;
    }
    auto [ours, theirs] = WorkerChannel::Pair();
    const FileHandle null(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (!ours || !null) {
        whyNot = {.kind = FailureKind::WorkerNotStarted, .error = errno};
        std::filesystem::remove_all(folder);
        return nullptr;
    }
    plan.environment = WorkerEnvironment(folder);
    plan.argv = {plan.executable.data(), nullptr};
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
        std::filesystem::remove_all(folder);
        return nullptr;
    }
    return std::unique_ptr<WorkerProcess>(new WorkerProcess(pid, std::move(ours), std::move(folder)));
}

WorkerProcess::WorkerProcess(pid_t pid, FileHandle channel, std::string folder)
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
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
    return *m_endSignal;
}

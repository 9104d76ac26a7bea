#include "worker/worker_sandbox.h"

#include "core/worker/worker_limits.h"

#ifdef KESTROVA_HAVE_SECCOMP

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>

namespace {

// Each fails with EPERM.
constexpr int kForbidden[] = {
    SCMP_SYS(execve),        SCMP_SYS(execveat),       SCMP_SYS(fork),         SCMP_SYS(vfork),
    SCMP_SYS(socket),        SCMP_SYS(connect),        SCMP_SYS(bind),         SCMP_SYS(listen),
    SCMP_SYS(accept),        SCMP_SYS(accept4),        SCMP_SYS(ptrace),       SCMP_SYS(process_vm_readv),
    SCMP_SYS(process_vm_writev), SCMP_SYS(mount),      SCMP_SYS(umount2),      SCMP_SYS(pivot_root),
    SCMP_SYS(chroot),        SCMP_SYS(unshare),        SCMP_SYS(setns),        SCMP_SYS(init_module),
    SCMP_SYS(finit_module),  SCMP_SYS(delete_module),  SCMP_SYS(kexec_load),   SCMP_SYS(bpf),
    SCMP_SYS(perf_event_open), SCMP_SYS(keyctl),       SCMP_SYS(add_key),      SCMP_SYS(request_key),
};

// Truncating a file by its name is beyond Landlock's fence before its third version (Debian 12's
// kernel has the second), so it is refused here: truncate(), and an open for reading with O_TRUNC,
// which Linux carries out too. ftruncate() of a file the worker opened (the pixel cache) stays.
// openat2 passes its flags in memory a filter cannot read; it reports itself missing, and the C
// library uses openat.
bool RefuseTruncationByName(scmp_filter_ctx filter)
{
    const auto readOnlyTruncate = [](unsigned flagsArgument) {
        return scmp_arg_cmp{flagsArgument, SCMP_CMP_MASKED_EQ, O_ACCMODE | O_TRUNC, O_TRUNC};
    };
    return seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(truncate), 0) == 0 &&
           seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(open), 1, readOnlyTruncate(1)) == 0 &&
           seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(openat), 1, readOnlyTruncate(2)) == 0 &&
           seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0) == 0;
}

struct FilterDeleter {
    void operator()(scmp_filter_ctx filter) const { seccomp_release(filter); }
};

}  // namespace

bool WorkerSandbox::Available()
{
    return !kAddressSanitizerBuild;
}

bool WorkerSandbox::Enter()
{
    if (!Available())
        return false;
    const std::unique_ptr<void, FilterDeleter> filter(seccomp_init(SCMP_ACT_ALLOW));
    if (!filter)
        return false;
    for (const int call : kForbidden)
        if (seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), call, 0) != 0)
            return false;
    // Threads only: clone without CLONE_THREAD would be a new process. clone3 passes its flags in
    // memory a filter cannot read, so it reports itself missing and the C library falls back to
    // clone for its threads.
    if (seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                         SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)) != 0 ||
        seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) != 0)
        return false;
    return RefuseTruncationByName(filter.get()) && seccomp_load(filter.get()) == 0;
}

#else

bool WorkerSandbox::Available()
{
    return false;
}

bool WorkerSandbox::Enter()
{
    return false;
}

#endif

#include "worker/worker_sandbox.h"

#include "core/worker/worker_limits.h"

#ifdef KESTROVA_HAVE_SECCOMP

#include <cerrno>
#include <memory>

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
    return seccomp_load(filter.get()) == 0;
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

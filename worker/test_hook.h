#pragma once

#include <string>

#include "worker/cpu_budget.h"

// Builds with KESTROVA_WORKER_TEST_HOOKS let tests make a worker misbehave on a file of their
// choosing, as a broken decoder would: KESTROVA_WORKER_TEST_HOOK holds comma-separated
// "crash:NAME" (SIGSEGV), "spin:NAME" (a busy loop on each of
// the library threads the request was given), "busy:NAME" (three quarters of the request's CPU
// budget used on each of those threads, then on as usual), "block:NAME" (a read that never ends) or
// "exec:NAME" (runs /bin/true in place of the worker, as a compromised decoder would try to run
// a program; the request goes on when the system refuses), acted on for any request about a
// source whose file name is NAME. Without that option this does nothing.
void ActOnTestHook(const std::string& sourcePath, const CpuBudget& cpu);

#pragma once

#include <string>

#include "worker/cpu_budget.h"

// Builds with KESTROVA_WORKER_TEST_HOOKS let tests make a worker misbehave on a file of their
// choosing, as a broken decoder would: KESTROVA_WORKER_TEST_HOOK holds comma-separated
// "crash:NAME" (SIGSEGV), "spin:NAME" (a busy loop on each of the library threads the request was
// given), "busy:NAME" (three quarters of the request's CPU budget used on each of those threads,
// then on as usual), "block:NAME" (a read that never ends),
// "spill:NAME" (the library makes a temporary file, as its pixel cache does on disk, then the
// worker blocks), "exec:NAME" (runs /bin/true in place of the worker, as a compromised decoder
// would try to run a program; the request goes on when the system refuses) or "tamper:NAME" (as
// a compromised decoder would, tries to write to, truncate, rename and remove the file NAME.victim
// beside the source and to make files beside it; then ends the worker: exit status 0 when every
// attempt was refused and its own temporary folder still took a file, SIGABRT otherwise) or
// "truncate:NAME" (the same with the two ways of truncating NAME.victim by its name only), acted
// on for any request about a source whose file name is NAME. Without that option this does
// nothing.
void ActOnTestHook(const std::string& sourcePath, const CpuBudget& cpu);

// True when the hooks hold the item "no-landlock": the worker then runs as on a kernel without
// Landlock, for tests of what the rest of its fence holds there. Always false without the option.
bool TestHookTurnsOffLandlock();

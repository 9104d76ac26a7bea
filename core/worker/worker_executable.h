#pragma once

#include <string>

inline constexpr const char* kWorkerExecutableName = "kestrova-worker";

// Where the decoding worker program is: installed beside the programs (lib/kestrova or
// libexec/kestrova next to their bin folder), else, in builds made to run from their build tree
// (KESTROVA_WORKER_BUILD_TREE), in the tree they were built in. Empty when none holds it.
std::string WorkerExecutable();

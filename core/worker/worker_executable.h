#pragma once

#include <string>

inline constexpr const char* kWorkerExecutableName = "kestrova-worker";

// Where the decoding worker program is: installed beside the programs (lib/kestrova or
// libexec/kestrova next to their bin folder), else in the build tree the programs were built in.
// Empty when neither holds it.
std::string WorkerExecutable();

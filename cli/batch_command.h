#pragma once

#include <string>
#include <vector>

// Exit codes of kestrova-batch.
inline constexpr int kExitAllConverted = 0;
inline constexpr int kExitSomeFailed = 1;   // a file failed or was skipped, the run was cancelled or
                                            // its output was lost
inline constexpr int kExitRefused = 2;      // bad command line, unreadable settings, a check refused
inline constexpr int kExitSignalBase = 128; // + the number of the signal that stopped the run

// The whole command: options, settings, the checks before a run, the run and its totals.
int RunBatchCommand(const std::vector<std::string>& args);

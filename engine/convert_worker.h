#pragma once

#include <string>
#include <vector>

#include "engine/project_config.h"

class MessageTarget;
class ThreadMessageQueue;

// The conversion run: converts `fileList` in order with ConvertOneFileSafe, looking at `queue` once
// before each file so that a WM_QUIT posted there stops the run between files, and stopping too
// when an overwrite question was answered Cancel. Ends by posting UM_CONVERT_DONE to `dialog`
// with kStopCode when stopped early, 0 otherwise. Whoever starts a run resets overwriteAnswer
// first. Returns 0.
int ConvertWorker(const ProjectConfig& record, const std::vector<std::string>& fileList, MessageTarget& dialog,
                  ThreadMessageQueue& queue);

// String 124 with the counts of a run: "Succeeds:3, Fails:1".
std::string TotalsText(int succeeded, int failed);

#pragma once

#include <string>
#include <vector>

#include "core/record/project_config.h"

class MessageTarget;
class ThreadMessageQueue;

// The conversion run over `fileList`. Files are converted up to `parallelFiles` at a time (0: one
// per core), yet the dialog sees what a run of one file at a time shows: every message to `dialog`
// comes from the calling thread; each file reports UM_CONVERT_FILE and settles its overwrite
// question in list order before its conversion starts; a file whose output or input an earlier,
// still converting file writes waits for it first; every file started reports UM_CONVERT_RESULT,
// in list order. `queue` is looked at once before each file is started, so a WM_QUIT posted there
// lets the files under way finish and starts no other; the run stops too once an overwrite
// question was answered Cancel. Ends by posting UM_CONVERT_DONE to `dialog` with kStopCode when
// stopped early, 0 otherwise. Whoever starts a run resets overwriteAnswer first. Returns 0.
int ConvertWorker(const ProjectConfig& record, const std::vector<std::string>& fileList, MessageTarget& dialog,
                  ThreadMessageQueue& queue, int parallelFiles = 0);

// String 124 with the counts of a run: "Succeeds:3, Fails:1".
std::string TotalsText(int succeeded, int failed);

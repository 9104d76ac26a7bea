#pragma once

#include <stop_token>
#include <string>

#include "core/run/run_job.h"
#include "core/run/run_observer.h"

// The conversion run over the job's files. Files are converted up to `parallelFiles` at a time
// (0: one per core), yet the observer sees what a run of one file at a time shows: every call
// comes from the calling thread; each file is started and settles its overwrite question in list
// order before its conversion starts; a file whose output or input an earlier, still converting
// file writes waits for it first; every file started is finished, in list order. `stop` is looked
// at once before each file is started, so a stop lets the files under way finish and starts no
// other; the run stops too once an overwrite question was answered Cancel. The standing answer
// (NoToAll, YesToAll) belongs to this run only. Ends with RunFinished and returns the same summary.
RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, std::stop_token stop = {}, int parallelFiles = 0);

// String 124 with the counts of a run: "Succeeds:3, Fails:1".
std::string TotalsText(int succeeded, int failed);

#pragma once

#include <stop_token>
#include <string>

#include "core/run/run_job.h"
#include "core/run/run_observer.h"

class ConvertedAhead;

// The conversion run over the files of the job's share; a file outside it is neither converted nor
// reported, and holds its place in the plan. Files are converted up to `parallelFiles` at a time
// (0: one per CPU this process may use), yet the observer sees what a run of one file at a time shows: every call
// comes from the calling thread; a file is reported started once the file before it has finished,
// and settles its outputs (the overwrite question included) after its conversion, in list order;
// a file whose output or input an earlier file writes waits until that file is settled; every file
// started is finished, in list order. Files may convert ahead of their turn, but nothing of theirs
// is put in place or reported before it. `stop` is looked at before each file is reported started,
// so a stop lets the file under way finish and starts no other (files converted ahead are dropped
// unreported); the run stops too once an overwrite question was answered Cancel, and when a disk
// became full (RunSummary::stopReason); a stopped run's summary names the files it left
// unstarted. `abort` stops the same way and also abandons the files converting: the one under way
// fails as stopped, and nothing of theirs is left. The standing answer (NoToAll, YesToAll)
// belongs to this run only and starts as the observer's StandingAnswer; once it (or the keep-old
// choice) keeps existing outputs, a file whose outputs are there ends kept before its source is
// read, and counts in RunSummary::keptStanding. With the job's plan id, the share records what each
// file leaves beside its outputs (ShareRecords): run again where existing outputs are not replaced
// (kept as above, or keep-both names), a file whose recorded names are all there ends kept the same
// way, and a name another share recorded for another file is never kept or replaced as this
// file's. Before the first file, staging folders that earlier runs left in the
// output folders are removed where their lock shows them abandoned. Ends with RunFinished and
// returns the same summary.
RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, std::stop_token stop = {}, int parallelFiles = 0,
                         std::stop_token abort = {});

// The same run, taking over the files `ahead` converted while the list loaded (ConvertedAhead): it
// ends as the run above would, as if it had started them itself.
RunSummary ConvertWorker(const RunJob& job, RunObserver& observer, ConvertedAhead& ahead, std::stop_token stop = {},
                         int parallelFiles = 0, std::stop_token abort = {});

// String 124 with the counts of a run: "Succeeds:3, Fails:1".
std::string TotalsText(int succeeded, int failed);

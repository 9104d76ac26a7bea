#pragma once

#include <string>

#include "core/run/run_job.h"

// What a run of `job` would write, on stdout, without writing anything: one line a file of the
// job's share (the other files' names still count, as in the run),
//   SOURCE -> NAME (STATE)[, NAME (STATE)...]
// with the names a conversion of the source would write (numbered frames as the run names them)
// and each name's STATE: "new", "exists", "also written by OTHER" (another file of the run writes
// it too) or "a source of this run" (the run still has to read it from another file). Then the
// totals of the names, "New:N, Existing:N, Colliding:N". A file the run would refuse for its
// names, or fail for the size its resize would give it, is also named on stderr with the run's
// reason. `folderToCreate`, when not empty, is shown first as "would create FOLDER". Returns true
// when every name is new and no file would fail.
bool PrintDryRun(const RunJob& job, const std::string& folderToCreate);

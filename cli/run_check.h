#pragma once

#include "core/run/run_job.h"

// Whether a run of `job` is complete, from what is there, reading no source: every planned output
// of the job's share (of the whole list when it has none) that is missing, on stdout, one line a
// name,
//   missing NAME (list position P: SOURCE)
// then "Present:N, Missing:N". A file's names are what a share of the plan (job.planId) recorded
// it left beside its outputs, where one did (keep-both names, numbered frames), else its planned
// names, in each folder its outputs go into (a variant's sub-folder too). A file the run fails whatever is there (its name is another file's, or it lies outside
// the root) plans no output: it is named on stderr with the reason, and counts for neither.
// Returns how many names are missing.
int PrintMissingOutputs(const RunJob& job);

#pragma once

#include <string>

#include "core/run/overwrite_answer.h"
#include "core/run/run_job.h"
#include "core/run/run_observer.h"

// Settles the existing file `existing` that the result of `file` would replace: true to replace it.
// The keep-old choice keeps it; with asking off it is replaced; else `standing` (NoToAll,
// YesToAll) or the observer's answer decides, and `standing` takes the answer given.
bool MayOverwrite(const PlannedFile& file, const std::string& existing, const RunJob& job, RunObserver& observer,
                  OverwriteAnswer& standing);

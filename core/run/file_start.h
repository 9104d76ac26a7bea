#pragma once

#include "core/run/overwrite_answer.h"
#include "core/run/run_job.h"

class ConcurrentFiles;

// Whether an existing output is kept without a question: the keep-old choice, or no to all.
bool KeepsExisting(const RunJob& job, OverwriteAnswer standing);

// Starts converting `file` among `running`, or, where it cannot end otherwise, ends it there before
// converting: once existing outputs are kept (`keepsExisting`), a file whose outputs are all there
// is kept whole, and one whose conversion cannot even be set up fails. The plan's clashes are not
// looked at here.
void StartFile(const PlannedFile& file, const RunJob& job, bool keepsExisting, ConcurrentFiles& running);

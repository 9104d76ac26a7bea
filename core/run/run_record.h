#pragma once

#include <string>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The desktop program never converts a record as stored: it shows the record in its controls
// (which put in a default output folder and rename pattern where the record has none) and takes
// the controls back at Convert (which copies the chosen row of the format table into
// `outputFormat`). This does the same for a record that goes straight to a run. Returns an error
// text when the record names no row of the format table, as the desktop program then refuses too;
// empty on success.
std::string PrepareRecordForRun(ProjectConfig& record, OutputOptions& options);

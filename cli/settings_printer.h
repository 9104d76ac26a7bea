#pragma once

#include <ostream>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// Every field of the record as "name = value", one a line, in the record's order; history slots
// as name[0] ... name[7]. Control bytes in texts are shown as \xNN so that each field stays on
// its line. The output options follow as "options.name = value", a quality of 0 as "default".
void PrintSettings(const ProjectConfig& record, const OutputOptions& options, std::ostream& out);

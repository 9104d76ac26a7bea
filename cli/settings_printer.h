#pragma once

#include <ostream>

#include "core/record/project_config.h"

// Every field of the record as "name = value", one a line, in the record's order; history slots
// as name[0] ... name[7]. Control bytes in texts are shown as \xNN so that each field stays on
// its line.
void PrintSettings(const ProjectConfig& record, std::ostream& out);

#pragma once

#include "core/files/folder_walk.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// What a walk leaves out for the placement `record` and `options` choose: the sub-folder beside
// each source, else the output folder when outputs go there (a relative one is only known once a
// run checks it, and is not left out).
WalkSkips OutputSkips(const ProjectConfig& record, const OutputOptions& options);

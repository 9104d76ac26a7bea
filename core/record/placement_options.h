#pragma once

#include <vector>

#include "core/record/option_table.h"

// The entries of the option table for where outputs go beyond the record's folder: the kept
// folder structure and the sub-folder beside each source.
void AddPlacements(std::vector<OptionSpec>& table);

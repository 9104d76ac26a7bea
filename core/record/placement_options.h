#pragma once

#include <vector>

#include "core/record/option_table.h"

// The entries of the option table for where outputs go beyond the record's folder: the kept
// folder structure, the sub-folder beside each source, and the rename pattern's photo tokens.
void AddPlacements(std::vector<OptionSpec>& table);

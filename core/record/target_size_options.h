#pragma once

#include <vector>

#include "core/record/option_table.h"

// The option table's entries for outputs within a size: --max-bytes, --min-quality, --size-miss.
void AddTargetSizeOptions(std::vector<OptionSpec>& table);

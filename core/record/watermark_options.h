#pragma once

#include <vector>

#include "core/record/option_table.h"

// The watermark's entries of the option table, in the order they are stored and shown.
void AddWatermarkOptions(std::vector<OptionSpec>& table);

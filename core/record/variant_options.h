#pragma once

#include <vector>

#include "core/record/option_table.h"

// The option table's entry for the list of variants (--variant, repeatable; --no-variants).
void AddVariantOptions(std::vector<OptionSpec>& table);

#pragma once

#include <string>
#include <vector>

#include "core/record/project_config.h"

struct OutputFormatTable {
    std::vector<std::string> labels;   // what the format combo box shows, row by row
    std::vector<OutputFormat> rows;    // same order: row number == combo index
};

// Builds the table from the "/"-separated label list of the string table: each label's extension
// is the text between its last '.' and its last ')'.
OutputFormatTable BuildOutputFormatTable();
OutputFormatTable BuildOutputFormatTable(const std::string& labelList);

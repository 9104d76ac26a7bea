#pragma once

#include <string>
#include <vector>

#include "core/record/output_format_table.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The rows of the output-format box: the output-format table's, then the formats only the output
// options can name (ExtraOutputFormats), in that order. The record's format index counts the
// table's rows alone, as every reader of settings files does; an extra format is kept as JPEG's
// row with the options naming it, so that a reader without the options still converts to JPEG.
class OutputFormatChoices {
public:
    // The table and the extra rows' labels from the string table.
    OutputFormatChoices();

    // What the box shows, row by row.
    const std::vector<std::string>& Labels() const { return m_labels; }

    // The row for the record's format index and the options' format; -1 when the index names no
    // row of the table.
    int RowOf(const ProjectConfig& record, const OutputOptions& options) const;
    // Row `row` into the record's format fields and the options' format. False, with both left as
    // they were, for a row the box does not have.
    bool Take(int row, ProjectConfig& record, OutputOptions& options) const;

private:
    OutputFormatTable m_table;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_extraFormats;  // what each row after the table's stands for
};

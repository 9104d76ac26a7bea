/*
 * Maps rows of one combined format list to the record and options, and back. The constructor
 * appends the extra labels after the table's, and both directions rely on that order: a row at or
 * past the table's size indexes the extra formats by the difference. RowOf undoes what Take
 * stored.
 */
#include "core/options/output_format_choices.h"

#include <algorithm>

#include "core/resources/string_table.h"

namespace {

// JPEG's row of the table, which stands in for the extra formats in the record.
constexpr int kJpegRow = 0;

}  // namespace

OutputFormatChoices::OutputFormatChoices() : m_table(BuildOutputFormatTable()), m_labels(m_table.labels)
{
    const OutputFormatTable extra = BuildOutputFormatTable(LoadStringUtf8(IDS_EXTRA_OUTPUT_FORMATS).toStdString());
    m_labels.insert(m_labels.end(), extra.labels.begin(), extra.labels.end());
    for (const OutputFormat& row : extra.rows)
        m_extraFormats.push_back(FieldText(row.extension));
}

int OutputFormatChoices::RowOf(const ProjectConfig& record, const OutputOptions& options) const
{
    const int tableRows = static_cast<int>(m_table.rows.size());
    if (record.formatIndex < 0 || record.formatIndex >= tableRows)
        return -1;
    // Only JPEG's row can stand for an extra format; with another index the options' format is
    // ignored.
    if (record.formatIndex == kJpegRow) {
        const auto extra = std::ranges::find(m_extraFormats, options.format);
        if (extra != m_extraFormats.end())
            return tableRows + static_cast<int>(extra - m_extraFormats.begin());
    }
    return record.formatIndex;
}

bool OutputFormatChoices::Take(int row, ProjectConfig& record, OutputOptions& options) const
{
    const int tableRows = static_cast<int>(m_table.rows.size());
    if (row < 0 || row >= static_cast<int>(m_labels.size()))
        return false;
    const bool extra = row >= tableRows;
    record.formatIndex = extra ? kJpegRow : row;
    record.outputFormat = m_table.rows[static_cast<std::size_t>(record.formatIndex)];
    // With a table of 10 rows, row 11 stores JPEG's index and extra format 1. A table row clears
    // the name, or RowOf would still find the earlier extra format after JPEG is picked.
    options.format = extra ? m_extraFormats[static_cast<std::size_t>(row - tableRows)] : std::string();
    return true;
}

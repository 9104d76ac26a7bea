/*
 * Completes a record for a run in place: the output folder and rename pattern are filled in first,
 * then the format row is looked up by its index.
 */
#include "core/run/run_record.h"

#include "core/record/output_format_table.h"
#include "core/record/output_texts.h"
#include "core/options/binding_values.h"

std::string PrepareRecordForRun(ProjectConfig& record, OutputOptions& options)
{
    // The texts come from the record and options as they are, or from the defaults; all fit.
    SetOutputFolder(record, options,
                    ShowHistoryOf(record.folderHistory, OutputFolderOf(record, options), {DefaultOutputFolderItem()}).text);
    SetRenamePattern(record, options,
                     ShowHistoryOf(record.patternHistory, RenamePatternOf(record, options), DefaultRenamePatterns()).text);
    const OutputFormatTable table = BuildOutputFormatTable();
    // With 5 rows, 0 to 4 are accepted. On an error the folder and pattern have already been set,
    // while outputFormat is unchanged.
    if (record.formatIndex < 0 || static_cast<std::size_t>(record.formatIndex) >= table.rows.size())
        return "the settings choose no output format (formatIndex " + std::to_string(record.formatIndex) + ")";
    record.outputFormat = table.rows[static_cast<std::size_t>(record.formatIndex)];
    return {};
}

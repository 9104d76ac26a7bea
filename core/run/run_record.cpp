/*
 * Completes a record in place before a run: folder and pattern are resolved through their
 * histories, then the chosen format row is copied in.
 */
#include "core/run/run_record.h"

#include "core/record/output_format_table.h"
#include "core/options/binding_values.h"

std::string PrepareRecordForRun(ProjectConfig& record)
{
    SetFieldText(record.outputFolder,
                 ShowHistoryOf(record.folderHistory, FieldText(record.outputFolder), {DefaultOutputFolderItem()}).text);
    SetFieldText(record.renamePattern,
                 ShowHistoryOf(record.patternHistory, FieldText(record.renamePattern), DefaultRenamePatterns()).text);
    const OutputFormatTable table = BuildOutputFormatTable();
    // With five rows, 0 to 4 pass. On an error the folder and pattern have already been changed.
    if (record.formatIndex < 0 || static_cast<std::size_t>(record.formatIndex) >= table.rows.size())
        return "the settings choose no output format (formatIndex " + std::to_string(record.formatIndex) + ")";
    record.outputFormat = table.rows[static_cast<std::size_t>(record.formatIndex)];
    return {};
}

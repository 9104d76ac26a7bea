#include "core/run/run_record.h"

#include "core/record/output_format_table.h"
#include "core/options/binding_values.h"

namespace {

bool HistoryIsEmpty(const char (&history)[kHistorySlots][kTextFieldSize])
{
    for (const auto& slot : history)
        if (slot[0] != '\0')
            return false;
    return true;
}

}  // namespace

std::string PrepareRecordForRun(ProjectConfig& record)
{
    if (FieldText(record.outputFolder).empty() && HistoryIsEmpty(record.folderHistory))
        SetFieldText(record.outputFolder, DefaultOutputFolderItem());
    if (FieldText(record.renamePattern).empty() && HistoryIsEmpty(record.patternHistory))
        SetFieldText(record.renamePattern, DefaultRenamePatterns().front());
    const OutputFormatTable table = BuildOutputFormatTable();
    if (record.formatIndex < 0 || static_cast<std::size_t>(record.formatIndex) >= table.rows.size())
        return "the settings choose no output format (formatIndex " + std::to_string(record.formatIndex) + ")";
    record.outputFormat = table.rows[static_cast<std::size_t>(record.formatIndex)];
    return {};
}

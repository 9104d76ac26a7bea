/*
 * Fills the gaps of a settings record before a run: a default folder and rename pattern, and the
 * format row its index selects.
 */
#include "cli/run_record.h"

#include <QDir>
#include <QFile>

#include "engine/output_format_table.h"
#include "platform/path_text.h"

namespace {

constexpr const char* kDefaultPattern = "Image#####";

bool HistoryIsEmpty(const char (&history)[kHistorySlots][kTextFieldSize])
{
    for (const auto& slot : history)
        if (slot[0] != '\0')
            return false;
    return true;
}

}  // namespace

std::string DefaultOutputFolder()
{
    return path_text::Join(QFile::encodeName(QDir::homePath()).toStdString(), "VNT Kestrova Ouput");
}

std::string PrepareRecordForRun(ProjectConfig& record)
{
    // A used history shows that an empty field was not simply never filled, so the empty text is
    // then left alone; the pattern below follows the same rule.
    if (FieldText(record.outputFolder).empty() && HistoryIsEmpty(record.folderHistory))
        SetFieldText(record.outputFolder, DefaultOutputFolder());
    if (FieldText(record.renamePattern).empty() && HistoryIsEmpty(record.patternHistory))
        SetFieldText(record.renamePattern, kDefaultPattern);
    const OutputFormatTable table = BuildOutputFormatTable();
    if (record.formatIndex < 0 || static_cast<std::size_t>(record.formatIndex) >= table.rows.size())
        return "the settings choose no output format (formatIndex " + std::to_string(record.formatIndex) + ")";
    // Copied on every successful call, so outputFormat matches formatIndex whatever the record
    // held before.
    record.outputFormat = table.rows[static_cast<std::size_t>(record.formatIndex)];
    return {};
}

// CDlgMain: the settings record moved to and from the controls, and the two histories.
#include "gui/main/dlg_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/settings/project_store.h"
#include "core/options/binding_values.h"
#include "gui/main/combo_box_items.h"
#include "core/options/combo_history.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "core/options/exchange_direction.h"
#include "core/options/resize_values.h"

namespace {

struct CheckBinding {
    int id;
    std::int32_t ProjectConfig::*field;
};

// The fields are integers: filling ticks a box for a nonzero value, while reading back writes 1 or
// 0, so a 2 in a record returns as 1. The Resize box is handled outside this table, next to its
// mode buttons.
constexpr CheckBinding kChecks[] = {
    {IDC_PREVIEW_CHECK, &ProjectConfig::preview},        {IDC_KEEP_DATE_TIME, &ProjectConfig::keepDateTime},
    {IDC_ASK_OVERWRITE, &ProjectConfig::askBeforeOverwrite}, {IDC_FORMAT_CHECK, &ProjectConfig::changeFormat},
    {IDC_RENAME_CHECK, &ProjectConfig::rename},          {IDC_OUTPUT_PATH_CHECK, &ProjectConfig::changeFolder},
};

// Items and text of a history combo box from the record; `defaults` when the record brings
// neither, the first of them as the text.
void ShowHistory(QComboBox* combo, const HistorySlots& history, const std::string& text,
                 const std::vector<std::string>& defaults)
{
    SetComboItems(combo, HistoryItems(history));
    SetComboEditText(combo, text);
    // The defaults need both an empty text and an empty list; an empty text over stored items just
    // leaves the box blank. `defaults` must hold at least one entry, as front() on an empty vector
    // is undefined.
    if (text.empty() && combo->count() == 0) {
        SetComboItems(combo, defaults);
        SetComboEditText(combo, defaults.front());
    }
}

void AddToHistory(QComboBox* combo, const std::string& text)
{
    std::vector<std::string> items = ComboItems(combo);
    MoveToTop(items, text);
    SetComboItems(combo, items);
    // Picking an item in an editable combo box overwrites its text, so the index is set first and
    // the wanted text last.
    combo->setCurrentIndex(0);
    SetComboEditText(combo, text);
}

// A radio button of an exclusive group can only be cleared with the group's rule off for a moment.
void SetRadio(QRadioButton* radio, bool checked)
{
    // With the rule off, checking this button does not clear its neighbours either, so the caller
    // has to set the whole group, as ExchangeSettings does.
    radio->setAutoExclusive(false);
    radio->setChecked(checked);
    radio->setAutoExclusive(true);
}

}  // namespace

bool CDlgMain::ExchangeSettings(int direction, ProjectConfig& record, std::vector<std::string>& fileList)
{
    if (direction == kControlsToRecord) {
        fileList = FileListPaths(m_entries);
        StoreHistory(ComboItems(m_cbOutputPath), record.folderHistory);
        bool stored = SetFieldText(record.outputFolder, ComboEditText(m_cbOutputPath));
        StoreHistory(ComboItems(m_cbRename), record.patternHistory);
        stored &= SetFieldText(record.renamePattern, ComboEditText(m_cbRename));
        record.sequenceStart = ReadDecimal(m_editSequence->text().toStdString());
        for (const CheckBinding& check : kChecks)
            record.*check.field = CheckBox(check.id)->isChecked() ? 1 : 0;
        // With no format selected (a record naming none was shown) the record keeps the one it
        // names, so closing or saving loses nothing; a run cannot start without one.
        const int format = m_cbFormat->currentIndex();
        if (format >= 0 && static_cast<std::size_t>(format) < m_formats.rows.size()) {
            record.formatIndex = format;
            record.outputFormat = m_formats.rows[static_cast<std::size_t>(format)];
        } else {
            stored = false;
        }
        record.resize = m_chkResize->isChecked() ? 1 : 0;
        // Pixels is the fallback: a record with an unknown mode leaves the three buttons clear,
        // and reading them back then stores Pixels.
        record.resizeMode = m_rbSide->isChecked() ? OneSide : m_rbPercent->isChecked() ? Percentage : Pixels;
        // `stored` stands last so that a refused text or a missing format does not keep the pages
        // from being read.
        return m_pagePixels->ExchangeSettings(record, direction) && m_pagePercent->ExchangeSettings(record, direction) &&
               m_pageSide->ExchangeSettings(record, direction) && stored;
    }

    ShowHistory(m_cbOutputPath, record.folderHistory, FieldText(record.outputFolder), {DefaultOutputFolderItem()});
    ShowHistory(m_cbRename, record.patternHistory, FieldText(record.renamePattern), DefaultRenamePatterns());
    m_editSequence->setText(QString::number(record.sequenceStart));
    for (const CheckBinding& check : kChecks)
        CheckBox(check.id)->setChecked(record.*check.field != 0);
    // An index outside the box selects nothing. With five formats, a record index of 7 gives -1;
    // reading back then fails the `format >= 0` test, so the record still holds 7 and the call
    // returns false.
    const bool listed = record.formatIndex >= 0 && record.formatIndex < m_cbFormat->count();
    m_cbFormat->setCurrentIndex(listed ? record.formatIndex : -1);
    m_chkResize->setChecked(record.resize != 0);
    SetRadio(m_rbPixels, record.resizeMode == Pixels);
    SetRadio(m_rbPercent, record.resizeMode == Percentage);
    SetRadio(m_rbSide, record.resizeMode == OneSide);
    if (!m_pagePixels->ExchangeSettings(record, direction) || !m_pagePercent->ExchangeSettings(record, direction) ||
        !m_pageSide->ExchangeSettings(record, direction))
        return false;
    // These handlers read the controls just filled: OnResizeCheck goes on to the mode buttons,
    // OnRenameCheck to the pattern text. Run earlier, they would show and hide by the previous
    // values.
    OnOutputFormatCheck();
    OnOutputPathCheck();
    OnResizeCheck();
    OnRenameCheck();
    // The pane follows the Preview box it may just have changed.
    OnPreviewCheck();
    return true;
}

bool CDlgMain::LoadSettings()
{
    ProjectStore& store = ProjectStore::Instance();
    store.LoadFromRegistry();
    // Asked for only after the load, so that both pointers belong to what was loaded.
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    return record && fileList && ExchangeSettings(kRecordToControls, *record, *fileList);
}

void CDlgMain::SaveSettings()
{
    ProjectStore& store = ProjectStore::Instance();
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    if (!record || !fileList)
        return;
    // The result is ignored on purpose: a refused text or format leaves the record's former value
    // in place, and the rest is still worth storing. FreeAll comes last because `record` and
    // `fileList` point into the store.
    ExchangeSettings(kControlsToRecord, *record, *fileList);
    store.SaveToRegistry();
    store.FreeAll();
}

// Both history methods change only the combo box. The record receives the new order at the next
// kControlsToRecord exchange, so an entry added after that exchange waits for the following one.
void CDlgMain::AddOutputPathHistory(const std::string& text)
{
    AddToHistory(m_cbOutputPath, text);
}

void CDlgMain::AddRenameHistory(const std::string& text)
{
    AddToHistory(m_cbRename, text);
}

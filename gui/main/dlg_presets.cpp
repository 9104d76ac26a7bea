/*
 * Shows the presets of a PresetStore in a list and turns the buttons into calls on that store. A
 * row holds just its preset's name, and Selected looks the preset up by it each time. Save, Rename
 * and Delete hand the store's answer to Done, which either reports the refusal or lets Fill
 * rebuild the list. Use copies the selected preset into m_chosen and accepts, and the caller then
 * takes it from Chosen.
 */
#include "gui/main/dlg_presets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/resources/string_table.h"
#include "core/run/check_settings.h"
#include "gui/main/dlg_presets_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/resources/dialog_templates.h"

namespace {

// The Custom row reserves the place for the list widget, which the constructor creates and puts
// there itself.
const DialogItem kItems[] = {
    {-1, ControlKind::Static, "Presets:", 7, 7, 100, 8, kStyleNone},
    {IDC_PRESETS_LIST, ControlKind::Custom, "", 7, 18, 150, 94, kTabStop},
    {IDC_PRESETS_USE, ControlKind::PushButton, "Use", 163, 18, 60, 14, kDefault | kTabStop},
    {IDC_PRESETS_RENAME, ControlKind::PushButton, "Rename", 163, 36, 60, 14, kTabStop},
    {IDC_PRESETS_DELETE, ControlKind::PushButton, "Delete", 163, 54, 60, 14, kTabStop},
    {-1, ControlKind::Static, "Name:", 7, 120, 24, 8, kStyleNone},
    {IDC_PRESETS_NAME, ControlKind::Edit, "", 33, 118, 124, 12, kBorder | kTabStop},
    {IDC_PRESETS_SAVE, ControlKind::PushButton, "Save", 163, 117, 60, 14, kTabStop},
    {IDC_PRESETS_CLOSE, ControlKind::PushButton, "Close", 163, 136, 60, 14, kTabStop},
};

// Puts the name into a message from the string table. The text goes through UTF-8 because
// FormatWithText works on std::string.
QString Formatted(int id, const std::string& name)
{
    return QString::fromStdString(FormatWithText(LoadStringUtf8(id).toStdString(), name));
}

}  // namespace

const DialogTemplate kDlgPresets148{148, "Presets", 230, 157, kItems};

// The store is held by reference and must outlive the dialog, while the current choices are
// copied.
CDlgPresets::CDlgPresets(PresetStore& store, const Preset& current, QWidget* parent)
    : CMyDlgBase(kDlgPresets148, parent, false), m_store(store), m_current(current), m_list(new QListWidget(this))
{
    PlaceControl(this, kDlgPresets148, IDC_PRESETS_LIST, m_list);
    // A long name is cut in its middle, its end telling such names apart, with the whole of it on
    // the row's tip, rather than scrolled out of sight.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle);
    // One table of buttons and member functions, so that a new command needs a row here and a
    // button in kItems.
    const std::pair<int, void (CDlgPresets::*)()> commands[] = {
        {IDC_PRESETS_USE, &CDlgPresets::OnUse},       {IDC_PRESETS_SAVE, &CDlgPresets::OnSave},
        {IDC_PRESETS_RENAME, &CDlgPresets::OnRename}, {IDC_PRESETS_DELETE, &CDlgPresets::OnDelete},
        {IDC_PRESETS_CLOSE, &CDlgPresets::reject},
    };
    for (const auto& [id, handler] : commands)
        connect(DlgItem<QPushButton>(this, id), &QPushButton::clicked, this, handler);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDlgPresets::OnSelection);
    connect(m_list, &QListWidget::itemActivated, this, &CDlgPresets::OnUse);
    // Typing a name makes Save the button Enter presses.
    auto* name = DlgItem<QLineEdit>(this, IDC_PRESETS_NAME);
    // textEdited reports the user's typing and not setText, so the name OnSelection puts into the
    // field does not make Save the default.
    connect(name, &QLineEdit::textEdited, this, [this] { DlgItem<QPushButton>(this, IDC_PRESETS_SAVE)->setDefault(true); });
    Fill({});
    m_list->setFocus();
}

// Rebuilds the rows from the store and selects the one named `select`. When no name matches, as
// with an empty `select` after a deletion, the first row is taken.
void CDlgPresets::Fill(const std::string& select)
{
    m_list->clear();
    int row = 0;
    for (const Preset& preset : m_store.Presets()) {
        auto* item = new QListWidgetItem(QString::fromStdString(preset.name), m_list);
        item->setToolTip(item->text());
        // The item's constructor has already appended it to the list, so the third preset sees a
        // count of 3 and has row 2.
        if (preset.name == select)
            row = m_list->count() - 1;
    }
    m_list->setCurrentRow(row);
    // Called directly because setCurrentRow signals only a change of row: with an empty list the
    // buttons would otherwise keep their earlier state.
    OnSelection();
}

// Null when no row is current or the store has no preset of that name; the callers test for it.
const Preset* CDlgPresets::Selected() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? m_store.Find(item->text().toStdString()) : nullptr;
}

// Brings the buttons and the Name field in line with the current row. A built-in preset can be
// used but not renamed or deleted.
void CDlgPresets::OnSelection()
{
    const Preset* preset = Selected();
    const bool own = preset && !preset->builtIn;
    DlgItem(this, IDC_PRESETS_USE)->setEnabled(preset);
    DlgItem(this, IDC_PRESETS_RENAME)->setEnabled(own);
    DlgItem(this, IDC_PRESETS_DELETE)->setEnabled(own);
    if (preset)
        DlgItem<QLineEdit>(this, IDC_PRESETS_NAME)->setText(QString::fromStdString(preset->name));
    // Takes the default back from Save, which gets it when a name is typed.
    DlgItem<QPushButton>(this, IDC_PRESETS_USE)->setDefault(true);
}

std::string CDlgPresets::TypedName() const
{
    return DlgItem<QLineEdit>(this, IDC_PRESETS_NAME)->text().trimmed().toStdString();
}

// The name serves the messages that quote it; it is not checked here.
bool CDlgPresets::Done(PresetRefusal refusal, const std::string& name)
{
    QString text;
    switch (refusal) {
    case PresetRefusal::None:
        return true;
    case PresetRefusal::EmptyName: text = LoadString(IDS_PRESET_NAME_EMPTY); break;
    case PresetRefusal::NameTooLong: text = LoadString(IDS_PRESET_NAME_LONG); break;
    case PresetRefusal::BuiltInName: text = Formatted(IDS_PRESET_BUILT_IN, name); break;
    case PresetRefusal::NameTaken: text = Formatted(IDS_PRESET_NAME_TAKEN, name); break;
    case PresetRefusal::NoSuchPreset:
    case PresetRefusal::NotStored: text = LoadString(IDS_PRESET_NOT_STORED); break;
    }
    ShowMessageBox(this, text, MbIcon::Warning);
    // A failure to store is not cured by another name, so the focus is moved to the field for the
    // other refusals only.
    if (refusal != PresetRefusal::NotStored)
        DlgItem(this, IDC_PRESETS_NAME)->setFocus();
    return false;
}

void CDlgPresets::OnUse()
{
    if (const Preset* preset = Selected()) {
        m_chosen = *preset;
        accept();
    }
}

void CDlgPresets::OnSave()
{
    const std::string name = TypedName();
    const Preset* existing = m_store.Find(name);
    // The question is for the user's own presets. A built-in one's name skips it and is left to
    // the store to answer.
    if (existing && !existing->builtIn &&
        ShowMessageBox(this, Formatted(IDS_PRESET_REPLACE_ASK, name), MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return;
    Preset preset = m_current;
    preset.name = name;
    if (Done(m_store.Save(preset), name))
        Fill(name);
}

void CDlgPresets::OnRename()
{
    const Preset* preset = Selected();
    const std::string name = TypedName();
    // Without a selected preset the store is not asked at all. After the change the list is
    // searched for the new name, which keeps the same preset selected.
    if (preset && Done(m_store.Rename(preset->name, name), name))
        Fill(name);
}

void CDlgPresets::OnDelete()
{
    const Preset* preset = Selected();
    if (!preset)
        return;
    // Taken before Fill, which goes back to the first row.
    const int row = m_list->currentRow();
    if (Done(m_store.Remove(preset->name), preset->name)) {
        Fill({});
        // The row after the deleted one moves up into its place. Deleting row 4 of five presets
        // leaves four, and min(4, 3) selects the new last row.
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    }
}

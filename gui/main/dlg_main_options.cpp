// CDlgMain: the show/hide rules of the options, the rename reactions, and the commands of the
// option and finishing panels (Browse, Convert with its checks, About, "?", Save and Load Setting).
#include "gui/main/dlg_main.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/run/dlg_convert.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "core/resources/string_table.h"
#include "core/settings/project_store.h"
#include "gui/settings/settings_file_dialogs.h"
#include "gui/main/combo_box_items.h"
#include "gui/dialogs/dlg_about.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/dialogs/dlg_rename_fmt.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "core/options/exchange_direction.h"
#include "gui/main/up_down_control.h"

namespace {

// Refusals of controls the record cannot take. They have no string of their own: the record once
// took a cut text, which names a different folder, and a missing format ended in a bare error.
constexpr const char* kNoFormat = "No output format is selected. Choose one under \"Output Format:\".";
constexpr const char* kFolderTooLong = "Output folder \"%s\" is too long.";
constexpr const char* kPatternTooLong = "Rename format \"%s\" is too long.";

// A note stands in for a control it replaces; it is moved there once, the first time it is needed.
void MoveOnto(QWidget* note, const QRect& place)
{
    if (note->pos() != place.topLeft())
        note->setGeometry(place);
}

bool FitsTextField(const std::string& text)
{
    return text.size() < kTextFieldSize && text.find('\0') == std::string::npos;
}

}  // namespace

void CDlgMain::OnOutputFormatCheck()
{
    MoveOnto(m_stFormatNote, m_cbFormat->geometry());
    const bool on = m_chkFormat->isChecked();
    m_stFormatNote->setVisible(!on);
    m_cbFormat->setVisible(on);
}

void CDlgMain::OnOutputPathCheck()
{
    MoveOnto(m_stFolderNote, m_cbOutputPath->geometry());
    const bool on = m_chkOutputPath->isChecked();
    m_stFolderNote->setVisible(!on);
    m_cbOutputPath->setVisible(on);
    m_btnBrowse->setVisible(on);
}

void CDlgMain::OnResizeCheck()
{
    const bool on = m_chkResize->isChecked();
    for (QRadioButton* radio : {m_rbPixels, m_rbPercent, m_rbSide})
        radio->setVisible(on);
    OnResizeMode();
}

void CDlgMain::OnResizeMode()
{
    const std::pair<QRadioButton*, QWidget*> modes[] = {
        {m_rbPixels, m_pagePixels}, {m_rbPercent, m_pagePercent}, {m_rbSide, m_pageSide}};
    const bool on = m_chkResize->isChecked();
    // With no mode chosen the pages stay as they are. The radio buttons exclude each other, so at
    // most one page is shown.
    if (on && std::none_of(std::begin(modes), std::end(modes), [](const auto& mode) { return mode.first->isChecked(); }))
        return;
    for (const auto& [radio, page] : modes)
        page->setVisible(on && radio->isChecked());
}

void CDlgMain::OnRenameCheck()
{
    // The note keeps its own width, which runs over the sequence controls it hides with the box.
    MoveOnto(m_stNameNote, QRect(m_cbRename->pos(), QSize(m_stNameNote->width(), m_cbRename->height())));
    const bool on = m_chkRename->isChecked();
    m_stNameNote->setVisible(!on);
    for (QWidget* control : std::initializer_list<QWidget*>{m_cbRename, m_editSequence, m_spinSequence, m_btnRenameHelp})
        control->setVisible(on);
    if (on)
        OnRenameEditChange();
}

void CDlgMain::OnRenameSelChange(int index)
{
    const std::vector<std::string> items = ComboItems(m_cbRename);
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        UpdateRenameControls(items[static_cast<std::size_t>(index)]);
}

void CDlgMain::OnRenameEditChange()
{
    UpdateRenameControls(ComboEditText(m_cbRename));
}

void CDlgMain::UpdateRenameControls(const std::string& pattern)
{
    if (m_rcSequenceEdit.isNull()) {
        m_rcSequenceEdit = m_editSequence->geometry();
        m_rcRenameHelp = m_btnRenameHelp->geometry();
    }
    const bool numbered = pattern.find('#') != std::string::npos;
    m_editSequence->setVisible(numbered);
    m_spinSequence->setVisible(numbered);
    m_btnRenameHelp->move(numbered ? m_rcRenameHelp.topLeft() : m_rcSequenceEdit.topLeft());
}

void CDlgMain::OnBrowse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, LoadString(IDS_SELECT_OUTPUT_FOLDER));
    if (!folder.isEmpty())
        AddOutputPathHistory(QFile::encodeName(folder).toStdString());
}

void CDlgMain::OnConvert()
{
    ProjectStore& store = ProjectStore::Instance();
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    if (!record || !fileList)
        return;
    if (!ExchangeSettings(kControlsToRecord, *record, *fileList)) {
        ShowUnstorableControls(true);
        return;
    }
    if (!CheckSettings(*record, *fileList))
        return;
    CDlgConvert convert(PrepareJob(*record, *fileList), this);
    convert.exec();
}

bool CDlgMain::CheckSettings(ProjectConfig& record, const std::vector<std::string>& fileList)
{
    const auto confirmCreate = [this](const std::string& question, const std::string& folder) {
        // The question names the folder as it will be made: the box shows it so too.
        SetComboEditText(m_cbOutputPath, folder);
        return ShowMessageBox(this, QString::fromUtf8(question), MbIcon::Question, MbButtons::YesNo) == IDYES;
    };
    const SettingsCheck check = ::CheckSettings(record, fileList, confirmCreate);
    const std::string folder = FieldText(record.outputFolder);
    if (ComboEditText(m_cbOutputPath) != folder)
        SetComboEditText(m_cbOutputPath, folder);
    if (check.folderAccepted)
        AddOutputPathHistory(folder);
    if (check.patternAccepted)
        AddRenameHistory(FieldText(record.renamePattern));
    if (check.ok)
        return true;
    if (!check.message.empty())
        ShowMessageBox(this, QString::fromUtf8(check.message),
                       check.severity == CheckSeverity::Error ? MbIcon::Error : MbIcon::Warning);
    if (QWidget* target = FocusTarget(check.focus))
        target->setFocus();
    return false;
}

bool CDlgMain::ShowUnstorableControls(bool needFormat)
{
    const int format = m_cbFormat->currentIndex();
    const bool formatListed = format >= 0 && static_cast<std::size_t>(format) < m_formats.rows.size();
    const std::string folder = ComboEditText(m_cbOutputPath);
    const std::string pattern = ComboEditText(m_cbRename);
    QString text;
    QWidget* focus = nullptr;
    MbIcon icon = MbIcon::Error;
    if (needFormat && !formatListed) {
        text = QString::fromUtf8(kNoFormat);
        focus = m_chkFormat->isChecked() ? static_cast<QWidget*>(m_cbFormat) : m_chkFormat;
        icon = MbIcon::Warning;
    } else if (!FitsTextField(folder)) {
        text = QString::fromUtf8(FormatWithText(kFolderTooLong, folder));
        focus = m_cbOutputPath;
    } else if (!FitsTextField(pattern)) {
        text = QString::fromUtf8(FormatWithText(kPatternTooLong, pattern));
        focus = m_cbRename;
    } else {
        return false;
    }
    ShowMessageBox(this, text, icon);
    focus->setFocus();
    return true;
}

QWidget* CDlgMain::FocusTarget(CheckFocus focus) const
{
    switch (focus) {
    case CheckFocus::None:
        return nullptr;
    case CheckFocus::AddFiles:
        return Button(IDC_ADD_FILES);
    case CheckFocus::OutputFolder:
        return m_cbOutputPath;
    case CheckFocus::RenamePattern:
        return m_cbRename;
    case CheckFocus::PixelsWidth:
        return DlgItem(m_pagePixels, 1027);
    case CheckFocus::PixelsHeight:
        return DlgItem(m_pagePixels, 1028);
    case CheckFocus::Percentage:
        return DlgItem(m_pagePercent, 1033);
    case CheckFocus::SidePixels:
        return DlgItem(m_pageSide, 1073);
    }
    return nullptr;
}

void CDlgMain::OnAbout()
{
    CDlgAbout(this).exec();
}

void CDlgMain::OnRenameHelp()
{
    CDlgRenameFmt(this).exec();
}

void CDlgMain::OnSaveSetting()
{
    ProjectStore& store = ProjectStore::Instance();
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    if (!record || !fileList)
        return;
    // A missing format does not stop the saving: the record keeps the one it names. A text the
    // record cannot take does, since the file would not hold what the box shows.
    if (!ExchangeSettings(kControlsToRecord, *record, *fileList) && ShowUnstorableControls(false))
        return;
    SaveSettingWithDialog(this, store);
}

void CDlgMain::OnLoadSetting()
{
    ProjectStore& store = ProjectStore::Instance();
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    if (record && fileList && LoadSettingWithDialog(this, store))
        ExchangeSettings(kRecordToControls, *record, *fileList);
}

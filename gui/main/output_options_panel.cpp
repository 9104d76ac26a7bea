#include "gui/main/output_options_panel.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/options/binding_values.h"
#include "core/options/combo_history.h"
#include "core/options/resize_values.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "gui/dialogs/dlg_rename_fmt.h"
#include "gui/main/combo_box_items.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/up_down_control.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"

namespace {

// The list items of the three combo boxes are this high.
constexpr int kComboItemHeight = 17;

// Refusal of a format box with nothing selected; the string table has no text for it.
constexpr const char* kNoFormat = "No output format is selected. Choose one under \"Output Format:\".";

struct CheckBinding {
    int id;
    std::int32_t ProjectConfig::*field;
};

constexpr CheckBinding kChecks[] = {
    {IDC_KEEP_DATE_TIME, &ProjectConfig::keepDateTime}, {IDC_ASK_OVERWRITE, &ProjectConfig::askBeforeOverwrite},
    {IDC_FORMAT_CHECK, &ProjectConfig::changeFormat},   {IDC_RENAME_CHECK, &ProjectConfig::rename},
    {IDC_OUTPUT_PATH_CHECK, &ProjectConfig::changeFolder},
};

// A note stands in for a control it replaces; it is moved there once, the first time it is needed.
void MoveOnto(QWidget* note, const QRect& place)
{
    if (note->pos() != place.topLeft())
        note->setGeometry(place);
}

// Items and text of a history combo box from the record; `defaults` when the record brings
// neither, the first of them as the text.
void ShowHistory(QComboBox* combo, const HistorySlots& history, const std::string& text,
                 const std::vector<std::string>& defaults)
{
    const ShownHistory shown = ShowHistoryOf(history, text, defaults);
    SetComboItems(combo, shown.items);
    SetComboEditText(combo, shown.text);
}

void AddToHistory(QComboBox* combo, const std::string& text)
{
    if (text.size() < kTextFieldSize) {
        std::vector<std::string> items = ComboItems(combo);
        MoveToTop(items, text);
        SetComboItems(combo, items);
        combo->setCurrentIndex(0);
    }
    SetComboEditText(combo, text);
}

using TextSetter = bool (*)(ProjectConfig&, OutputOptions&, const std::string&);

// The box's text into the record, or the options when too long for the record; a refusal when
// longer than a path can be, since a cut folder or pattern would name a different one.
std::vector<PanelRefusal> ReadText(QComboBox* combo, ProjectConfig& record, OutputOptions& options, TextSetter set,
                                   const char* tooLong)
{
    const std::string text = ComboEditText(combo);
    if (set(record, options, text))
        return {};
    return {{QString::fromUtf8(FormatWithText(tooLong, text)), MbIcon::Error, combo, true}};
}

}  // namespace

OutputOptionsPanel::OutputOptionsPanel(PanelDialog& dialog)
    : m_dialog(dialog),
      m_chkFormat(DlgItem<QCheckBox>(&dialog, IDC_FORMAT_CHECK)),
      m_cbFormat(DlgItem<QComboBox>(&dialog, IDC_FORMAT)),
      m_stFormatNote(DlgItem<QLabel>(&dialog, IDC_FORMAT_NOTE)),
      m_chkOutputPath(DlgItem<QCheckBox>(&dialog, IDC_OUTPUT_PATH_CHECK)),
      m_cbOutputPath(DlgItem<QComboBox>(&dialog, IDC_OUTPUT_PATH)),
      m_stFolderNote(DlgItem<QLabel>(&dialog, IDC_FOLDER_NOTE)),
      m_btnBrowse(DlgItem<QPushButton>(&dialog, IDC_BROWSE)),
      m_chkRename(DlgItem<QCheckBox>(&dialog, IDC_RENAME_CHECK)),
      m_cbRename(DlgItem<QComboBox>(&dialog, IDC_RENAME)),
      m_stNameNote(DlgItem<QLabel>(&dialog, IDC_NAME_NOTE)),
      m_editSequence(DlgItem<QLineEdit>(&dialog, IDC_SEQUENCE)),
      m_spinSequence(new UpDownControl(&dialog)),
      m_btnRenameHelp(DlgItem<QPushButton>(&dialog, IDC_RENAME_HELP))
{
    for (const std::string& label : m_formats.Labels())
        m_cbFormat->addItem(QString::fromStdString(label));
    if (m_cbFormat->count() > 0)
        m_cbFormat->setCurrentIndex(0);
    for (QComboBox* combo : {m_cbFormat, m_cbOutputPath, m_cbRename}) {
        SetComboItemHeight(combo, kComboItemHeight);
        // The typed text stays as typed: no completion from the history, which would also change
        // its letter case.
        if (combo->isEditable())
            combo->setCompleter(nullptr);
    }
    for (QCheckBox* check : {m_chkFormat, m_chkOutputPath})
        check->setChecked(true);

    PlaceControl(&dialog, dialog.Template(), IDC_SEQUENCE_SPIN, m_spinSequence);
    m_spinSequence->SetBuddy(m_editSequence);
    m_spinSequence->SetRange32(kSpinnerLower, kSpinnerUpper);
    m_editSequence->setToolTip(LoadString(IDS_SEQUENCE_TIP));

    const std::pair<QAbstractButton*, void (OutputOptionsPanel::*)()> commands[] = {
        {m_chkFormat, &OutputOptionsPanel::OnOutputFormatCheck},
        {m_chkOutputPath, &OutputOptionsPanel::OnOutputPathCheck},
        {m_chkRename, &OutputOptionsPanel::OnRenameCheck},
        {m_btnBrowse, &OutputOptionsPanel::OnBrowse},
        {m_btnRenameHelp, &OutputOptionsPanel::OnRenameHelp},
    };
    for (const auto& [button, handler] : commands)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(m_cbRename, &QComboBox::activated, this, &OutputOptionsPanel::OnRenameSelChange);
    connect(m_cbRename->lineEdit(), &QLineEdit::textEdited, this, &OutputOptionsPanel::OnRenameEditChange);
    const auto chosen = [this] { m_photoTokens = true; };
    connect(m_cbRename->lineEdit(), &QLineEdit::textEdited, this, chosen);
    connect(m_cbRename, &QComboBox::activated, this, chosen);
}

void OutputOptionsPanel::Show(const ProjectConfig& record, const OutputOptions& options)
{
    ShowHistory(m_cbOutputPath, record.folderHistory, OutputFolderOf(record, options), {DefaultOutputFolderItem()});
    ShowHistory(m_cbRename, record.patternHistory, RenamePatternOf(record, options), DefaultRenamePatterns());
    m_editSequence->setText(QString::number(record.sequenceStart));
    m_photoTokens = options.photoTokens;
    for (const CheckBinding& check : kChecks)
        DlgItem<QCheckBox>(&m_dialog, check.id)->setChecked(record.*check.field != 0);
    m_cbFormat->setCurrentIndex(m_formats.RowOf(record, options));
    OnOutputFormatCheck();
    OnOutputPathCheck();
    OnRenameCheck();
}

std::vector<PanelRefusal> OutputOptionsPanel::Read(ProjectConfig& record, OutputOptions& options) const
{
    std::vector<PanelRefusal> refusals;
    // With no format selected (a record naming none was shown) the record and options keep the one
    // they name, so closing or saving loses nothing; a run cannot start without one.
    if (!m_formats.Take(m_cbFormat->currentIndex(), record, options)) {
        QWidget* focus = m_chkFormat->isChecked() ? static_cast<QWidget*>(m_cbFormat) : m_chkFormat;
        refusals.push_back({QString::fromUtf8(kNoFormat), MbIcon::Warning, focus, false});
    }
    StoreHistory(ComboItems(m_cbOutputPath), record.folderHistory);
    std::ranges::move(ReadText(m_cbOutputPath, record, options, SetOutputFolder, kFolderTooLong),
                      std::back_inserter(refusals));
    StoreHistory(ComboItems(m_cbRename), record.patternHistory);
    std::ranges::move(ReadText(m_cbRename, record, options, SetRenamePattern, kPatternTooLong),
                      std::back_inserter(refusals));
    options.photoTokens = m_photoTokens;
    record.sequenceStart = ReadDecimal(m_editSequence->text().toStdString());
    for (const CheckBinding& check : kChecks)
        record.*check.field = DlgItem<QCheckBox>(&m_dialog, check.id)->isChecked() ? 1 : 0;
    return refusals;
}

QWidget* OutputOptionsPanel::FocusTarget(CheckFocus focus) const
{
    switch (focus) {
    case CheckFocus::OutputFolder:
        return m_cbOutputPath;
    case CheckFocus::RenamePattern:
        return m_cbRename;
    default:
        return nullptr;
    }
}

void OutputOptionsPanel::AddOutputPathHistory(const std::string& text)
{
    AddToHistory(m_cbOutputPath, text);
}

void OutputOptionsPanel::AddRenameHistory(const std::string& text)
{
    AddToHistory(m_cbRename, text);
}

void OutputOptionsPanel::ShowOutputFolder(const std::string& folder)
{
    if (ComboEditText(m_cbOutputPath) != folder)
        SetComboEditText(m_cbOutputPath, folder);
}

void OutputOptionsPanel::OnOutputFormatCheck()
{
    MoveOnto(m_stFormatNote, m_cbFormat->geometry());
    const bool on = m_chkFormat->isChecked();
    m_stFormatNote->setVisible(!on);
    m_cbFormat->setVisible(on);
}

void OutputOptionsPanel::OnOutputPathCheck()
{
    MoveOnto(m_stFolderNote, m_cbOutputPath->geometry());
    const bool on = m_chkOutputPath->isChecked();
    m_stFolderNote->setVisible(!on);
    m_cbOutputPath->setVisible(on);
    m_btnBrowse->setVisible(on);
}

void OutputOptionsPanel::OnRenameCheck()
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

void OutputOptionsPanel::OnRenameSelChange(int index)
{
    const std::vector<std::string> items = ComboItems(m_cbRename);
    if (index >= 0 && static_cast<std::size_t>(index) < items.size())
        UpdateRenameControls(items[static_cast<std::size_t>(index)]);
}

void OutputOptionsPanel::OnRenameEditChange()
{
    UpdateRenameControls(ComboEditText(m_cbRename));
}

void OutputOptionsPanel::UpdateRenameControls(const std::string& pattern)
{
    // Kept as an offset from the edit, which moves with the window as it grows.
    if (!m_renameHelpOffset)
        m_renameHelpOffset = m_btnRenameHelp->pos() - m_editSequence->pos();
    const bool numbered = pattern.find('#') != std::string::npos;
    m_editSequence->setVisible(numbered);
    m_spinSequence->setVisible(numbered);
    const QPoint edit = m_editSequence->pos();
    m_btnRenameHelp->move(numbered ? edit + *m_renameHelpOffset : edit);
}

void OutputOptionsPanel::OnBrowse()
{
    // The browser opens at the folder the box names when it is there; otherwise (an empty, relative
    // or missing folder) Qt's choice stands, the folder last chosen in it.
    const QFileInfo typed(QFile::decodeName(QByteArray::fromStdString(ComboEditText(m_cbOutputPath))));
    const QString start = typed.isAbsolute() && typed.isDir() ? typed.filePath() : QString();
    const QString folder = QFileDialog::getExistingDirectory(&m_dialog, LoadString(IDS_SELECT_OUTPUT_FOLDER), start);
    if (!folder.isEmpty())
        AddOutputPathHistory(QFile::encodeName(folder).toStdString());
}

void OutputOptionsPanel::OnRenameHelp()
{
    CDlgRenameFmt(&m_dialog).exec();
}

/*
 * Takes the main window through the steps between its controls and a run. Pass makes the settings
 * check first and asks the percentage question only once that has succeeded; either can stop the
 * run. On the way the folder field and the resize panel are refreshed from the record, and a
 * refusal puts the focus on the control that FocusTarget finds among the panels.
 */
#include "gui/main/run_start_checks.h"

#include <optional>

#include <QComboBox>
#include <QLineEdit>

#include "core/options/scale_question.h"
#include "core/record/output_texts.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/file_list_panel.h"
#include "gui/main/output_options_panel.h"
#include "gui/main/resize_options_panel.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"

namespace {

// An editable combo box keeps its text in an inner line edit, so the selection is made there. A
// button or a plain list only gets the focus. `field` must not be null.
void FocusRefused(QWidget* field)
{
    field->setFocus();
    auto* combo = qobject_cast<QComboBox*>(field);
    if (QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

}  // namespace

RunStartChecks::RunStartChecks(QWidget& window, const FileListPanel& fileList, OutputOptionsPanel& outputOptions,
                               ResizeOptionsPanel& resizeOptions)
    : m_window(window), m_fileList(fileList), m_outputOptions(outputOptions), m_resizeOptions(resizeOptions)
{
}

bool RunStartChecks::Pass(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList)
{
    return CheckSettings(record, options, fileList) && ConfirmScale(record);
}

void RunStartChecks::Refuse(const PanelRefusal& refusal)
{
    ShowMessageBox(&m_window, refusal.message, refusal.icon);
    FocusRefused(refusal.focus);
}

bool RunStartChecks::CheckSettings(ProjectConfig& record, OutputOptions& options,
                                   const std::vector<std::string>& fileList)
{
    const auto confirmCreate = [this](const std::string& question, const std::string& folder) {
        // The question names the folder as it will be made: the box shows it so too.
        m_outputOptions.ShowOutputFolder(folder);
        return ShowMessageBox(&m_window, QString::fromUtf8(question), MbIcon::Question, MbButtons::YesNo) ==
               MbResult::Yes;
    };
    // The leading :: picks the free function; without it the name would find this member.
    const SettingsCheck check = ::CheckSettings(record, options, fileList, confirmCreate);
    const std::string folder = OutputFolderOf(record, options);
    m_outputOptions.ShowOutputFolder(folder);
    // Each history has its own flag, so a folder that passed is remembered even when something
    // else stops the run.
    if (check.folderAccepted)
        m_outputOptions.AddOutputPathHistory(folder);
    if (check.patternAccepted)
        m_outputOptions.AddRenameHistory(RenamePatternOf(record, options));
    if (check.ok)
        return true;
    // A check can fail without a message, and then no box appears.
    if (!check.message.empty())
        ShowMessageBox(&m_window, QString::fromUtf8(check.message),
                       check.severity == CheckSeverity::Error ? MbIcon::Error : MbIcon::Warning);
    if (QWidget* target = FocusTarget(check.focus))
        FocusRefused(target);
    return false;
}

bool RunStartChecks::ConfirmScale(ProjectConfig& record)
{
    const std::optional<ScaleQuestion> question = LargeScaleQuestion(record);
    if (!question)
        return true;
    switch (ShowMessageBox(&m_window, QString::fromStdString(question->text), MbIcon::Question,
                           MbButtons::YesNoCancel)) {
    case MbResult::Yes:
        // The page shows the factor that runs, and the record keeps it.
        record.scale = question->meantScale;
        m_resizeOptions.Show(record);
        return true;
    case MbResult::No:
        return true;
    default:
        // Whatever is not Yes or No ends here, with the factor selected for retyping and the
        // record's scale unchanged.
        FocusRefused(FocusTarget(CheckFocus::Percentage));
        return false;
    }
}

QWidget* RunStartChecks::FocusTarget(CheckFocus focus) const
{
    // The watermark is set in the Picture dialog: its button is where the user mends it.
    if (focus == CheckFocus::Watermark)
        return DlgItem(&m_window, IDC_PICTURE_OPTIONS);
    // Null passes the question on to the next panel; null from the last one leaves the focus where
    // it is.
    if (QWidget* target = m_fileList.FocusTarget(focus))
        return target;
    if (QWidget* target = m_outputOptions.FocusTarget(focus))
        return target;
    return m_resizeOptions.FocusTarget(focus);
}

#pragma once

#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/run/check_settings.h"
#include "gui/main/panel_refusal.h"

class FileListPanel;
class OutputOptionsPanel;
class ResizeOptionsPanel;
class QWidget;

// What the main window says and does before a run, or when its controls refuse what they hold:
// the message, the focus on the control it is about (its text selected, so that typing replaces
// what the message was about), the histories of the folder and pattern that passed, and the
// question about a percentage factor above 10.
class RunStartChecks {
public:
    RunStartChecks(QWidget& window, const FileListPanel& fileList, OutputOptionsPanel& outputOptions,
                   ResizeOptionsPanel& resizeOptions);

    // The checks before a run, then the percentage question; true when the run may start.
    bool Pass(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList);

    // Shows why a panel could not take one of its controls, with the focus on it.
    void Refuse(const PanelRefusal& refusal);

private:
    bool CheckSettings(ProjectConfig& record, OutputOptions& options, const std::vector<std::string>& fileList);
    // Whether a percentage factor above 10 was meant as a percent. Yes takes the factor that
    // percent is, No keeps it as typed; false for Cancel, which starts nothing.
    bool ConfirmScale(ProjectConfig& record);
    QWidget* FocusTarget(CheckFocus focus) const;

    QWidget& m_window;
    const FileListPanel& m_fileList;
    OutputOptionsPanel& m_outputOptions;
    ResizeOptionsPanel& m_resizeOptions;
};

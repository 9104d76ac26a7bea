#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>

#include "core/options/output_format_choices.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/run/check_settings.h"
#include "gui/main/panel_refusal.h"

class PanelDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownControl;

// The second panel of the main window: output format, output folder with Browse, the rename
// pattern with its sequence start, Keep date/time and Ask before overwrite. Each unchecked option
// hides its controls and shows a note in their place. It works on controls of the window's
// template; the sequence spinner it puts in its place there.
class OutputOptionsPanel : public QObject {
    Q_OBJECT
public:
    explicit OutputOptionsPanel(PanelDialog& dialog);

    // Fills the controls from `record`, histories included, and the format box from the record and
    // the output options beside it; then applies the show/hide rules.
    void Show(const ProjectConfig& record, const OutputOptions& options);
    // Takes the controls into `record`, and the format box's choice into the options' format too
    // (OutputFormatChoices); a folder or pattern too long for the record's field goes into the
    // options. A control neither can take (no format selected, a folder or pattern longer than a
    // path can be) leaves its field as it was and is named in the result, in the order to mend
    // them; everything else is taken all the same, so nothing the user set is lost.
    std::vector<PanelRefusal> Read(ProjectConfig& record, OutputOptions& options) const;
    // The control a failed check points at, when it is on this panel; null otherwise.
    QWidget* FocusTarget(CheckFocus focus) const;

    // Puts a text at the top of the output-folder or rename-pattern history (removing any item
    // equal to it ignoring case) and makes it the box's text. A text too long for a history slot
    // only becomes the text: the history could not keep it.
    void AddOutputPathHistory(const std::string& text);
    void AddRenameHistory(const std::string& text);
    // Shows the output folder as a check has made it (a relative one taken against the files).
    void ShowOutputFolder(const std::string& folder);

private:
    // Show/hide rules; each also runs after a record was shown.
    void OnOutputFormatCheck();
    void OnOutputPathCheck();
    void OnRenameCheck();
    void OnRenameSelChange(int index);
    void OnRenameEditChange();
    // The sequence-start edit and its spinner are offered only while the pattern holds a "#";
    // without them the "?" button takes the edit's place.
    void UpdateRenameControls(const std::string& pattern);
    void OnBrowse();
    void OnRenameHelp();

    PanelDialog& m_dialog;
    OutputFormatChoices m_formats;
    QCheckBox* m_chkFormat;
    QComboBox* m_cbFormat;
    QLabel* m_stFormatNote;
    QCheckBox* m_chkOutputPath;
    QComboBox* m_cbOutputPath;
    QLabel* m_stFolderNote;
    QPushButton* m_btnBrowse;
    QCheckBox* m_chkRename;
    QComboBox* m_cbRename;
    QLabel* m_stNameNote;
    QLineEdit* m_editSequence;
    UpDownControl* m_spinSequence;
    QPushButton* m_btnRenameHelp;
    // Where the "?" button stands from the sequence-start edit in the template, taken at the first
    // rename reaction, before anything has moved it onto the edit.
    std::optional<QPoint> m_renameHelpOffset;
    // A pattern typed or chosen here is read with the photo tokens the rename help names
    // (OutputOptions::photoTokens); one shown from the record keeps the meaning it was stored with.
    bool m_photoTokens = false;
};

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRect>

#include "core/files/file_entry_array.h"
#include "core/files/walk_skips.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "gui/main/file_list_panel.h"
#include "gui/main/output_options_panel.h"
#include "gui/main/panel_refusal.h"
#include "gui/main/resize_options_panel.h"
#include "gui/main/result_view_link.h"
#include "gui/main/run_start_checks.h"
#include "gui/main/window_growth.h"
#include "gui/platform/panel_dialog.h"

class CDlgNotAdded;

// The program's main window (template 102) and its only top-level one. The file list with its
// buttons and the preview sit on the first panel, the output options on the second, the resize
// options with their three pages on the third, Convert and the settings buttons on the fourth; the
// first three are run by panel objects, the window wires them and runs the fourth, whose Options
// button edits the output options kept beside the current record. Files come in by "Add Files...",
// by dropping files and folders anywhere on the window, or from the command line, always through
// the Loading dialog. On a screen too small for it, the window shrinks to the screen and its
// controls scroll over the art; on one with room, it can grow, the list taking the room.
//
// The controls are the working copy of the store's current record: they are filled from it at
// start and after Load Setting, and taken back into it at Convert, Save Setting and closing. Enter
// and Escape do nothing; only closing the window ends it. The settings are stored at each Convert
// that starts a run and at closing.
class CDlgMain : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgMain(QWidget* parent = nullptr);
    ~CDlgMain() override;

    // Loads `paths` (files and folders) under the Loading dialog and brings the new rows in: they
    // get their icons, the whole list is sorted again by the header's column, and row 0 is selected
    // if nothing is.
    void AddPaths(const std::vector<std::string>& paths);

    // AddPaths for files and folders from outside the window (a drop, the command line), once the
    // event loop runs: after the window shows and any drag has ended. Relative paths are taken
    // against the current folder, since the list holds full paths.
    void OpenPaths(const std::vector<std::string>& paths);

    const FileEntryArray& Entries() const { return m_fileList.Entries(); }

    // Moves the whole record between `record` and the controls: kRecordToControls fills them (and
    // applies the show/hide rules), kControlsToRecord takes them back, the rows' paths into
    // `fileList` included. The format box also stands for the options' format, which a record
    // cannot name, and the options keep a folder or pattern too long for the record's field. False
    // when the controls hold something neither can take: no output format selected, or a folder or
    // pattern longer than a path can be. Everything else is taken all the same and those fields
    // keep what they held, so nothing the user set is lost.
    bool ExchangeSettings(int direction, ProjectConfig& record, std::vector<std::string>& fileList,
                          OutputOptions& options);

    // The store's records from the stored settings into the controls; run once at the end of the
    // start-up.
    bool LoadSettings();
    // StoreSettings, then the store is emptied. Run when the window closes.
    void SaveSettings();
    // The controls into the current record and every record to the stored settings; run at each
    // Convert that starts a run and at closing. Does nothing once the store is empty, nor in a
    // session whose store file was refused at start.
    void StoreSettings();

    // Puts a text at the top of the output-folder or rename-pattern history (removing any item
    // equal to it ignoring case) and makes it the box's text.
    void AddOutputPathHistory(const std::string& text);
    void AddRenameHistory(const std::string& text);

    // Puts the controls in a scroll area when the window with its frame is larger than `available`
    // (its screen's available area at start), at a fixed size; otherwise the window may grow, and
    // takes the size it had when it last closed.
    void FitToScreen(const QRect& available);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PaintBackground(QWidget* surface) const;
    void ShowRecord(const ProjectConfig& record, const OutputOptions& options);
    // The controls into the record; what they could not give, in the order to mend it.
    WalkSkips OutputSkipsShown() const;
    std::vector<PanelRefusal> ReadControls(ProjectConfig& record, std::vector<std::string>& fileList,
                                           OutputOptions& options) const;

    void OnConvert();
    void OnAbout();
    void OnSaveSetting();
    void OnLoadSetting();
    void OnOutputOptions();
    void OnPictureOptions();
    void OnPresets();
    void OpenResult() { m_result.Open(); }
    // The job the controls would run now and the selected file; none while no single file is
    // selected or the controls hold what no record can take.
    std::optional<ResultChoice> ResultChoices() const;

    QImage m_background;
    QPointer<CDlgNotAdded> m_notAdded;
    // Set while the window may grow (it fits its screen); see WindowGrowth.
    std::optional<WindowGrowth> m_growth;
    FileListPanel m_fileList;
    OutputOptionsPanel m_outputOptions;
    ResizeOptionsPanel m_resizeOptions;
    RunStartChecks m_checks;
    ResultViewLink m_result;
};

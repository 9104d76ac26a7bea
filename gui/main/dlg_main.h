#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include <QRect>

#include "core/run/check_settings.h"
#include "core/record/output_format_table.h"
#include "core/record/project_config.h"
#include "core/files/file_entry_array.h"
#include "gui/filelist/file_icon_list.h"
#include "gui/platform/panel_dialog.h"

class CDlgResizePercent;
class CDlgResizePixels;
class CDlgResizeSide;
class CWndImgPreview;
class CWndListCtrl;
class CXHeaderCtrl;
class FileListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownControl;

// The program's main window (template 102) and its only top-level one. The file list with its
// buttons and the preview sit on the first panel, the output options on the second, the resize
// options with their three pages on the third, Convert and the settings buttons on the fourth.
// Files come in by "Add Files...", or by dropping files and folders anywhere on the window, always
// through the Loading dialog.
//
// The controls are the working copy of the store's current record: they are filled from it at
// start and after Load Setting, and taken back into it at Convert, Save Setting and closing. Enter
// and Escape do nothing; only closing the window ends it, and closing saves the settings.
class CDlgMain : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgMain(QWidget* parent = nullptr);
    ~CDlgMain() override;

    int DoModal();

    // Loads `paths` (files and folders) under the Loading dialog and brings the new rows in: they
    // get their icons, the whole list is sorted again by the header's column, and row 0 is selected
    // if nothing is.
    void AddPaths(const std::vector<std::string>& paths);

    const FileEntryArray& Entries() const { return m_entries; }

    // Moves the whole record between `record` and the controls: kRecordToControls fills them (and
    // applies the show/hide rules), kControlsToRecord takes them back, the rows' paths into
    // `fileList` included. False when the controls hold something the record cannot take: no
    // output format selected, or a folder or pattern too long for its field. Everything else is
    // taken all the same and those fields keep what they held, so nothing the user set is lost.
    bool ExchangeSettings(int direction, ProjectConfig& record, std::vector<std::string>& fileList);

    // The store's records from the stored settings into the controls; run once at the end of the
    // start-up.
    bool LoadSettings();
    // The controls into the current record, every record to the stored settings, then the store is
    // emptied. Run when the window closes; does nothing once the store is empty.
    void SaveSettings();

    // Puts a text at the top of the output-folder or rename-pattern history (removing any item
    // equal to it ignoring case) and makes it the box's text.
    void AddOutputPathHistory(const std::string& text);
    void AddRenameHistory(const std::string& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void SetUpFileList();
    void SetUpOptions();
    void SetUpResizePages();
    void ConnectCommands();

    // Show/hide rules of the options; each also runs after the record was put into the controls.
    void OnOutputFormatCheck();
    void OnOutputPathCheck();
    void OnResizeCheck();
    void OnResizeMode();
    void OnRenameCheck();
    void OnRenameSelChange(int index);
    void OnRenameEditChange();
    // The sequence-start edit and its spinner are offered only while the pattern holds a "#";
    // without them the "?" button takes the edit's place.
    void UpdateRenameControls(const std::string& pattern);

    void OnBrowse();
    void OnConvert();
    void OnAbout();
    void OnRenameHelp();
    void OnSaveSetting();
    void OnLoadSetting();

    // The checks before a run with their messages, focus moves and history updates.
    bool CheckSettings(ProjectConfig& record, const std::vector<std::string>& fileList);
    // Why the controls could not all be taken into the record, shown with the focus on the control
    // at fault; false when there was nothing to show. `needFormat`: a missing format counts.
    bool ShowUnstorableControls(bool needFormat);
    QWidget* FocusTarget(CheckFocus focus) const;

    void OnAddFiles();
    void OnRemove();
    void OnClear();
    void OnUp();
    void OnDown();
    void OnPreviewCheck();
    void OnSelectionChange();
    void OnSortFileList(int column, bool ascending);
    void UpdateListButtons();
    // After the rows changed in place or in number: the new count, a repaint, and the preview.
    void ShowChangedRows();

    QPushButton* Button(int id) const;
    QCheckBox* CheckBox(int id) const;

    CWndListCtrl* m_listFiles;
    CXHeaderCtrl* m_header;
    FileIconList m_imageList;
    bool m_bReordering = false;
    OutputFormatTable m_formats;
    CWndImgPreview* m_preview;
    QCheckBox* m_chkPreview;
    QComboBox* m_cbFormat;
    QComboBox* m_cbOutputPath;
    QCheckBox* m_chkFormat;
    QCheckBox* m_chkOutputPath;
    QLabel* m_stFolderNote;
    QLabel* m_stFormatNote;
    QLabel* m_stNameNote;
    QPushButton* m_btnBrowse;
    QCheckBox* m_chkResize;
    QRadioButton* m_rbPixels;
    QRadioButton* m_rbPercent;
    QRadioButton* m_rbSide;
    CDlgResizePixels* m_pagePixels;
    CDlgResizePercent* m_pagePercent;
    CDlgResizeSide* m_pageSide;
    FileEntryArray m_entries;
    QImage m_bmpBackground;
    QLineEdit* m_editSequence;
    UpDownControl* m_spinSequence;
    QCheckBox* m_chkRename;
    QComboBox* m_cbRename;
    QPushButton* m_btnRenameHelp;
    // Where the sequence-start edit and the "?" button stand in the template, taken at the first
    // rename reaction, before anything has moved them.
    QRect m_rcSequenceEdit;
    QRect m_rcRenameHelp;
    // Declared after the rows and icons it reads, so it goes first.
    std::unique_ptr<FileListModel> m_model;
};

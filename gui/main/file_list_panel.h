#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "core/files/file_entry_array.h"
#include "core/record/project_config.h"
#include "core/run/check_settings.h"
#include "gui/filelist/file_icon_list.h"
#include "gui/filelist/file_list_model.h"

class CWndImgPreview;
class CWndListCtrl;
class CXHeaderCtrl;
class PanelDialog;
class QCheckBox;
class QPushButton;
class QWidget;

// The first panel of the main window: the file list with its header and buttons, and the preview
// pane with its Preview box. It works on controls of the window's template and puts the list and
// the pane in their places there; the rows live in the list's model.
class FileListPanel : public QObject {
    Q_OBJECT
public:
    explicit FileListPanel(PanelDialog& dialog);
    ~FileListPanel() override;

    const FileEntryArray& Entries() const { return m_model.Rows(); }
    // The row selected alone; none with no row or several selected.
    std::optional<std::size_t> SelectedRow() const;

    // Takes rows just loaded: they get their icons, the whole list is sorted again by the header's
    // column, and row 0 is selected if nothing is.
    void AddEntries(FileEntryArray rows);

    // The Preview box from the record, with the pane following it; and back. The rows are not
    // part of the record's show: loading settings never changes the list.
    void Show(const ProjectConfig& record);
    void Read(ProjectConfig& record) const;

    // The control a failed check points at, when it is on this panel; null otherwise.
    QWidget* FocusTarget(CheckFocus focus) const;

signals:
    // "Add Files..." or "Add Folder..." was confirmed with these files or this folder; loading them
    // is the window's business.
    void FilesChosen(const std::vector<std::string>& paths);

private:
    void OnAddFiles();
    void OnAddFolder();
    void OnRemove();
    void OnClear();
    void OnUp();
    void OnDown();
    // Up and Down: moves the marked rows with `move`, the marks following them.
    void MoveMarkedRows(bool (FileListModel::*move)(RowMarks&));
    void OnPreviewCheck();
    void OnSelectionChange();
    void OnSortFileList(int column, bool ascending);
    void UpdateListButtons();
    QPushButton* Button(int id) const;

    PanelDialog& m_dialog;
    FileIconList m_imageList;
    // Declared after the icons it reads, so it goes first.
    FileListModel m_model;
    CWndListCtrl* m_listFiles;
    CXHeaderCtrl* m_header;
    CWndImgPreview* m_preview;
    QCheckBox* m_chkPreview;
    bool m_reordering = false;
};

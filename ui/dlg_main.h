#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "filelist/file_entry_array.h"
#include "filelist/file_icon_list.h"
#include "platform/panel_dialog.h"

class CWndImgPreview;
class CWndListCtrl;
class CXHeaderCtrl;
class FileListModel;
class QCheckBox;
class QPushButton;

// The program's main window (template 102): the file list with its buttons and the preview on the
// first panel; the other panels' controls stand as the template makes them. Files come in by
// "Add Files...", or by dropping files and folders anywhere on the window, always through the
// Loading dialog.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnInitDialog();
    void SetUpFileList();
    void ConnectCommands();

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

    CWndListCtrl* m_listFiles;
    CXHeaderCtrl* m_header;
    FileIconList m_imageList;
    bool m_bReordering = false;
    CWndImgPreview* m_preview;
    QCheckBox* m_chkPreview;
    FileEntryArray m_entries;
    QImage m_bmpBackground;
    // Declared after the rows and icons it reads, so it goes first.
    std::unique_ptr<FileListModel> m_model;
};

/*
 * Ties the file list, its header, the buttons and the preview pane to one row model. Handlers that
 * remove, move or sort rows take the list's marks, let the model change the rows, then set the
 * marks again, because row numbers shift under the selection. They finish in OnSelectionChange,
 * which brings the pane into line with the marks. Adding goes in two halves: a handler emits
 * FilesChosen with paths, and loaded rows come back through AddEntries. While a sort runs,
 * m_reordering holds the pane still.
 */
#include "gui/main/file_list_panel.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPushButton>

#include "core/files/entry_order.h"
#include "core/resources/string_table.h"
#include "gui/controls/wnd_img_preview.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "gui/filelist/x_header_ctrl.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"
#include "gui/settings/settings_file_dialogs.h"

FileListPanel::FileListPanel(PanelDialog& dialog)
    : m_dialog(dialog),
      m_model(m_imageList),
      m_listFiles(new CWndListCtrl(&dialog)),
      m_header(new CXHeaderCtrl(m_listFiles)),
      m_preview(new CWndImgPreview(&dialog)),
      m_chkPreview(DlgItem<QCheckBox>(&dialog, IDC_PREVIEW_CHECK))
{
    PlaceControl(&dialog, dialog.Template(), IDC_PREVIEW, m_preview);
    PlaceControl(&dialog, dialog.Template(), IDC_LIST_FILES, m_listFiles);
    m_listFiles->InsertColumns(&m_model, m_header);
    m_listFiles->SetEmptyHint(LoadString(IDS_EMPTY_LIST_HINT));
    m_chkPreview->setChecked(true);

    const std::pair<int, void (FileListPanel::*)()> commands[] = {
        {IDC_ADD_FILES, &FileListPanel::OnAddFiles}, {IDC_ADD_FOLDER, &FileListPanel::OnAddFolder},
        {IDC_REMOVE, &FileListPanel::OnRemove},
        {IDC_CLEAR, &FileListPanel::OnClear},        {IDC_UP, &FileListPanel::OnUp},
        {IDC_DOWN, &FileListPanel::OnDown},
    };
    for (const auto& [id, handler] : commands)
        connect(Button(id), &QPushButton::clicked, this, handler);
    connect(m_chkPreview, &QCheckBox::clicked, this, &FileListPanel::OnPreviewCheck);
    connect(m_listFiles, &CWndListCtrl::DeleteRequested, this, &FileListPanel::OnRemove);
    // Direct, so the sort is finished when the emitting call returns; AddEntries counts on that
    // when it marks row 0 after NotifySort.
    connect(m_header, &CXHeaderCtrl::SortFileList, this, &FileListPanel::OnSortFileList, Qt::DirectConnection);
    // This has to follow InsertColumns, which hands the list its model: a Qt view gets a new
    // selection model with each model set on it.
    connect(m_listFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        OnSelectionChange();
        UpdateListButtons();
    });
    // Clear depends on the row count, which can change while the selection does not, so inserts
    // and removals update the buttons too.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &FileListPanel::UpdateListButtons);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &FileListPanel::UpdateListButtons);
    UpdateListButtons();
}

FileListPanel::~FileListPanel()
{
    // The list is the window's child and outlives the model it shows: nothing it reports while the
    // model goes may reach this panel.
    m_listFiles->selectionModel()->disconnect(this);
    // The QObject base would drop these connections itself, but its destructor runs after
    // m_model's, which is too late.
    m_model.disconnect(this);
}

QPushButton* FileListPanel::Button(int id) const
{
    return DlgItem<QPushButton>(&m_dialog, id);
}

void FileListPanel::AddEntries(FileEntryArray rows)
{
    if (rows.IsEmpty())
        return;
    // Icons are assigned while the rows are still in this array; the next statement moves them
    // into the model.
    m_imageList.AssignIcons(rows, 0);
    m_model.AddRows(std::move(rows));
    m_listFiles->FitNameColumn();
    // The header repeats its current sort, so new rows take their places among the old ones.
    m_header->NotifySort();
    if (!m_listFiles->selectionModel()->hasSelection())
        m_listFiles->SetMarks(RowMarks{{0u}, 0u}, CWndListCtrl::Scroll::Keep);
}

void FileListPanel::Show(const ProjectConfig& record)
{
    m_chkPreview->setChecked(record.preview != 0);
    // QCheckBox emits clicked for the user's clicks and not for setChecked, so the handler is
    // called here.
    OnPreviewCheck();
}

void FileListPanel::Read(ProjectConfig& record) const
{
    // Show takes any nonzero value as checked, but 1 is what goes back: a stored 5 returns as 1.
    record.preview = m_chkPreview->isChecked() ? 1 : 0;
}

QWidget* FileListPanel::FocusTarget(CheckFocus focus) const
{
    return focus == CheckFocus::AddFiles ? Button(IDC_ADD_FILES) : nullptr;
}

void FileListPanel::OnAddFiles()
{
    std::vector<std::string> paths;
    if (PromptForFiles(&m_dialog, paths, FilePrompt::OpenMany, LoadString(IDS_OPEN_FILTER)))
        emit FilesChosen(paths);
}

void FileListPanel::OnAddFolder()
{
    // The file dialog chooses files only; a folder is added as a dropped one is, with all it holds.
    const QString folder = QFileDialog::getExistingDirectory(&m_dialog, LoadString(IDS_SELECT_INPUT_FOLDER));
    if (!folder.isEmpty())
        emit FilesChosen({QFile::encodeName(folder).toStdString()});
}

void FileListPanel::OnRemove()
{
    RowMarks marks = m_listFiles->Marks();
    if (marks.selected.empty())
        return;
    m_model.RemoveMarkedRows(marks);
    m_listFiles->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    // Called outright because the pane follows the file, not the row number: once row 2 is
    // removed, row 2 is a different file.
    OnSelectionChange();
}

void FileListPanel::OnClear()
{
    m_model.RemoveAll();
    OnSelectionChange();
}

void FileListPanel::OnUp()
{
    MoveMarkedRows(&FileListModel::MoveMarkedRowsUp);
}

void FileListPanel::OnDown()
{
    MoveMarkedRows(&FileListModel::MoveMarkedRowsDown);
}

void FileListPanel::MoveMarkedRows(bool (FileListModel::*move)(RowMarks&))
{
    RowMarks marks = m_listFiles->Marks();
    // `marks` is a local copy that the move edits in place; on false it is dropped, and list and
    // pane stay as they were.
    if (!(m_model.*move)(marks))
        return;
    m_listFiles->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    OnSelectionChange();
}

void FileListPanel::OnPreviewCheck()
{
    m_model.Refresh();
    OnSelectionChange();
}

void FileListPanel::OnSelectionChange()
{
    if (m_reordering)
        return;
    const RowMarks marks = m_listFiles->Marks();
    // This also rules out an empty selection before front() is read below.
    if (!m_chkPreview->isChecked() || marks.selected.empty()) {
        m_preview->ClearImage();
        return;
    }
    // With several rows selected the pane keeps what it shows, and not what was still to come.
    if (marks.selected.size() == 1 && marks.selected.front() < Entries().Count())
        m_preview->ShowImageFile(Entries()[marks.selected.front()].szPath);
    else
        m_preview->KeepImage();
}

void FileListPanel::OnSortFileList(int column, bool ascending)
{
    if (Entries().IsEmpty())
        return;
    // The old value is put back instead of false, so a sort started inside another does not end
    // the outer one's hold.
    const bool wasReordering = m_reordering;
    m_reordering = true;
    RowMarks marks = m_listFiles->Marks();
    // Sorting and setting marks can both report selection changes while rows and marks disagree.
    // OnSelectionChange ignores those, and the call at the end updates the pane once for the final
    // order.
    const bool focusFollowed = m_model.SortKeepingMarks(EntryOrder(column, ascending), marks);
    m_listFiles->SetMarks(marks, focusFollowed ? CWndListCtrl::Scroll::FocusIntoView : CWndListCtrl::Scroll::Keep);
    m_reordering = wasReordering;
    OnSelectionChange();
}

void FileListPanel::UpdateListButtons()
{
    const bool selected = m_listFiles->selectionModel()->hasSelection();
    for (const int id : {IDC_REMOVE, IDC_UP, IDC_DOWN})
        Button(id)->setEnabled(selected);
    Button(IDC_CLEAR)->setEnabled(!Entries().IsEmpty());
}

std::optional<std::size_t> FileListPanel::SelectedRow() const
{
    const RowMarks marks = m_listFiles->Marks();
    // A mark past the end counts as no selection: with three rows, a lone mark of 3 gives nullopt,
    // so callers can index Entries() with the result.
    if (marks.selected.size() != 1 || marks.selected.front() >= Entries().Count())
        return std::nullopt;
    return marks.selected.front();
}

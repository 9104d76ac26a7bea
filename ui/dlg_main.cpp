/*
 * Keeps the file list, its buttons and the preview in step with m_entries, which holds the rows.
 * Handlers change m_entries first, then bring the model's count, the list's marks and the preview
 * into line. Added and dropped files both end in AddPaths, which has the header repeat its sort;
 * OnSortFileList answers that signal. While rows are being reordered, m_bReordering stops the
 * preview from following the selection.
 */
#include "ui/dlg_main.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "controls/wnd_img_preview.h"
#include "filelist/dlg_load_files.h"
#include "filelist/entry_order.h"
#include "filelist/file_list_model.h"
#include "filelist/wnd_list_ctrl.h"
#include "filelist/x_header_ctrl.h"
#include "platform/dialog_builder.h"
#include "resources/application_icon.h"
#include "resources/background_art.h"
#include "resources/dialog_templates.h"
#include "resources/string_table.h"
#include "settings/settings_file_dialogs.h"

namespace {

// These must match the ids in template 102, since controls are looked up and placed by them.
enum ControlId {
    IDC_LIST_FILES = 1001,
    IDC_ADD_FILES = 1002,
    IDC_REMOVE = 1004,
    IDC_CLEAR = 1005,
    IDC_PREVIEW_CHECK = 1006,
    IDC_PREVIEW = 1007,
    IDC_UP = 1026,
    IDC_DOWN = 1027,
};

// The local files and folders of a drop, as file-system paths; anything else dropped is ignored.
std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    // A drop of one local file and one web link yields one path. encodeName gives the bytes the
    // file system uses for the name.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

}  // namespace

// The base class comes first and builds the template's controls, so the check box can already be
// looked up here. The list and the preview are created here but get their places in OnInitDialog.
CDlgMain::CDlgMain(QWidget* parent)
    : PanelDialog(kDlgMain102, parent),
      m_listFiles(new CWndListCtrl(this)),
      m_header(new CXHeaderCtrl(m_listFiles)),
      m_preview(new CWndImgPreview(this)),
      m_chkPreview(DlgItem<QCheckBox>(this, IDC_PREVIEW_CHECK)),
      m_model(std::make_unique<FileListModel>(m_entries, m_imageList))
{
    // A fixed-size window with a taskbar button that can be minimised but not maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    OnInitDialog();
}

// Defined here because the header only declares FileListModel, and unique_ptr needs the whole type
// to delete it.
CDlgMain::~CDlgMain() = default;

int CDlgMain::DoModal()
{
    return exec();
}

void CDlgMain::OnInitDialog()
{
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    m_bmpBackground = DrawBackgroundArt();
    PlaceControl(this, Template(), IDC_PREVIEW, m_preview);
    m_chkPreview->setChecked(true);
    SetUpFileList();
    ConnectCommands();
    // Sets the starting state by hand: no signal has come yet to disable the buttons of an empty
    // list.
    UpdateListButtons();
}

void CDlgMain::SetUpFileList()
{
    PlaceControl(this, Template(), IDC_LIST_FILES, m_listFiles);
    m_listFiles->InsertColumns(m_model.get(), m_header);
    // Placed after the dialog was built, so they need the dialog's Enter and Escape filter too.
    for (QWidget* control : {static_cast<QWidget*>(m_listFiles), static_cast<QWidget*>(m_preview)})
        control->installEventFilter(this);
    // A direct connection runs the sort inside the emit, so the rows are in their new order when
    // the emitting code goes on.
    connect(m_header, &CXHeaderCtrl::SortFileList, this, &CDlgMain::OnSortFileList, Qt::DirectConnection);
    // Connected after the model was handed to the list, because a Qt item view gets a new
    // selection model when its model is set.
    connect(m_listFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        OnSelectionChange();
        UpdateListButtons();
    });
    // The Clear button depends on the number of rows, which can change without any change of
    // selection.
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, &CDlgMain::UpdateListButtons);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, &CDlgMain::UpdateListButtons);
}

void CDlgMain::ConnectCommands()
{
    const std::pair<int, void (CDlgMain::*)()> commands[] = {
        {IDC_ADD_FILES, &CDlgMain::OnAddFiles}, {IDC_REMOVE, &CDlgMain::OnRemove}, {IDC_CLEAR, &CDlgMain::OnClear},
        {IDC_UP, &CDlgMain::OnUp},              {IDC_DOWN, &CDlgMain::OnDown},
    };
    for (const auto& [id, handler] : commands)
        connect(Button(id), &QPushButton::clicked, this, handler);
    // Uses clicked, which setChecked does not emit, so only the user's own click gets here.
    connect(m_chkPreview, &QCheckBox::clicked, this, &CDlgMain::OnPreviewCheck);
}

QPushButton* CDlgMain::Button(int id) const
{
    return DlgItem<QPushButton>(this, id);
}

void CDlgMain::paintEvent(QPaintEvent*)
{
    // The art is made for 96 dots per inch and is never scaled; the controls follow the font.
    QPainter painter(this);
    painter.drawImage(0, 0, m_bmpBackground);
}

void CDlgMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt sends no drop event, so a drag without local files is turned away
    // at once.
    if (!DroppedPaths(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CDlgMain::dropEvent(QDropEvent* event)
{
    // Copied out now, because the mime data does not outlive the drop that the queued call waits
    // for.
    std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    // Loading runs a modal dialog: let the drag end first, so the program the files came from is
    // not kept waiting for the whole load.
    QMetaObject::invokeMethod(this, [this, paths = std::move(paths)] { AddPaths(paths); }, Qt::QueuedConnection);
}

void CDlgMain::OnAddFiles()
{
    std::vector<std::string> paths;
    if (PromptForFiles(this, paths, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, true,
                       LoadString(IDS_OPEN_FILTER)))
        AddPaths(paths);
}

void CDlgMain::AddPaths(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // The index of the first new row: with 5 rows before and 3 loaded, rows 5 to 7 are new.
    const std::size_t first = m_entries.GetSize();
    CDlgLoadFiles loading(this);
    loading.SetLists(&paths, &m_entries);
    loading.DoModal();
    // Nothing came in, so order, marks and preview stay as they were.
    if (m_entries.GetSize() == first)
        return;
    // Must come before the sort, which mixes new rows with old ones, after which `first` no longer
    // tells them apart.
    m_imageList.AssignIcons(m_entries, first);
    m_model->SetItemCount(m_entries.GetSize());
    // The header repeats its current sort, so new rows take their places among the old ones.
    m_header->NotifySort();
    if (!m_entries.IsEmpty() && !m_listFiles->selectionModel()->hasSelection())
        m_listFiles->SetMarks(RowMarks{{0u}, 0u}, CWndListCtrl::Scroll::Keep);
}

void CDlgMain::OnRemove()
{
    RowMarks marks = m_listFiles->Marks();
    if (marks.selected.empty())
        return;
    RemoveMarkedRows(m_entries, marks);
    // The model learns the shorter length before the marks are set, so they are applied to the
    // list as it now is.
    m_model->SetItemCount(m_entries.GetSize());
    m_listFiles->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    ShowChangedRows();
}

void CDlgMain::OnClear()
{
    m_entries.RemoveAll();
    ShowChangedRows();
}

void CDlgMain::OnUp()
{
    RowMarks marks = m_listFiles->Marks();
    // False means there is no move to show, so marks and preview are left alone.
    if (!MoveMarkedRowsUp(m_entries, marks))
        return;
    m_listFiles->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    ShowChangedRows();
}

void CDlgMain::OnDown()
{
    RowMarks marks = m_listFiles->Marks();
    if (!MoveMarkedRowsDown(m_entries, marks))
        return;
    m_listFiles->SetMarks(marks, CWndListCtrl::Scroll::Keep);
    ShowChangedRows();
}

void CDlgMain::ShowChangedRows()
{
    m_model->SetItemCount(m_entries.GetSize());
    m_model->Refresh();
    // Called directly, because the same row number may now stand for another file without any
    // selection signal.
    OnSelectionChange();
}

void CDlgMain::OnPreviewCheck()
{
    m_model->Refresh();
    OnSelectionChange();
}

// No selection, or an unticked check box, empties the pane. The row is also checked against the
// size of m_entries, as the list can still have a row marked that has just been removed.
void CDlgMain::OnSelectionChange()
{
    if (m_bReordering)
        return;
    const RowMarks marks = m_listFiles->Marks();
    if (!m_chkPreview->isChecked() || marks.selected.empty()) {
        m_preview->ClearImage();
        return;
    }
    // With several rows selected the pane keeps what it shows.
    if (marks.selected.size() == 1 && marks.selected.front() < m_entries.GetSize())
        m_preview->ShowImageFile(m_entries[marks.selected.front()].szPath);
}

void CDlgMain::OnSortFileList(int column, bool ascending)
{
    if (m_entries.IsEmpty())
        return;
    // The earlier value is put back at the end instead of false, so a sort started inside another
    // reordering does not lift the guard too soon.
    const bool wasReordering = m_bReordering;
    m_bReordering = true;
    RowMarks marks = m_listFiles->Marks();
    const bool focusFollowed = SortKeepingMarks(m_entries, EntryOrder(column, ascending), marks);
    m_listFiles->SetMarks(marks, focusFollowed ? CWndListCtrl::Scroll::FocusIntoView : CWndListCtrl::Scroll::Keep);
    m_model->Refresh();
    m_bReordering = wasReordering;
    // With the guard down again, the preview is updated once for the final order.
    OnSelectionChange();
}

void CDlgMain::UpdateListButtons()
{
    // Remove, Up and Down need a selected row, while Clear needs only a row in the list.
    const bool selected = m_listFiles->selectionModel() && m_listFiles->selectionModel()->hasSelection();
    for (const int id : {IDC_REMOVE, IDC_UP, IDC_DOWN})
        Button(id)->setEnabled(selected);
    Button(IDC_CLEAR)->setEnabled(!m_entries.IsEmpty());
}

#include "gui/main/dlg_main.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "gui/controls/wnd_img_preview.h"
#include "gui/filelist/dlg_load_files.h"
#include "core/files/entry_order.h"
#include "gui/filelist/file_list_model.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "gui/filelist/x_header_ctrl.h"
#include "gui/platform/dialog_builder.h"
#include "gui/resources/application_icon.h"
#include "gui/resources/background_art.h"
#include "gui/resources/dialog_templates.h"
#include "core/resources/string_table.h"
#include "gui/settings/settings_file_dialogs.h"
#include "gui/main/combo_box_items.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "gui/main/up_down_control.h"

namespace {

// The list items of the three combo boxes are this high.
constexpr int kComboItemHeight = 17;

// The local files and folders of a drop, as file-system paths; anything else dropped is ignored.
std::vector<std::string> DroppedPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

}  // namespace

CDlgMain::CDlgMain(QWidget* parent)
    : PanelDialog(kDlgMain102, parent),
      m_listFiles(new CWndListCtrl(this)),
      m_header(new CXHeaderCtrl(m_listFiles)),
      m_formats(BuildOutputFormatTable()),
      m_preview(new CWndImgPreview(this)),
      m_chkPreview(CheckBox(IDC_PREVIEW_CHECK)),
      m_cbFormat(DlgItem<QComboBox>(this, IDC_FORMAT)),
      m_cbOutputPath(DlgItem<QComboBox>(this, IDC_OUTPUT_PATH)),
      m_chkFormat(CheckBox(IDC_FORMAT_CHECK)),
      m_chkOutputPath(CheckBox(IDC_OUTPUT_PATH_CHECK)),
      m_stFolderNote(DlgItem<QLabel>(this, IDC_FOLDER_NOTE)),
      m_stFormatNote(DlgItem<QLabel>(this, IDC_FORMAT_NOTE)),
      m_stNameNote(DlgItem<QLabel>(this, IDC_NAME_NOTE)),
      m_btnBrowse(Button(IDC_BROWSE)),
      m_chkResize(CheckBox(IDC_RESIZE_CHECK)),
      m_rbPixels(DlgItem<QRadioButton>(this, IDC_IN_PIXELS)),
      m_rbPercent(DlgItem<QRadioButton>(this, IDC_IN_PERCENT)),
      m_rbSide(DlgItem<QRadioButton>(this, IDC_ON_ONE_SIDE)),
      m_pagePixels(new CDlgResizePixels(this)),
      m_pagePercent(new CDlgResizePercent(this)),
      m_pageSide(new CDlgResizeSide(this)),
      m_editSequence(DlgItem<QLineEdit>(this, IDC_SEQUENCE)),
      m_spinSequence(new UpDownControl(this)),
      m_chkRename(CheckBox(IDC_RENAME_CHECK)),
      m_cbRename(DlgItem<QComboBox>(this, IDC_RENAME)),
      m_btnRenameHelp(Button(IDC_RENAME_HELP)),
      m_model(std::make_unique<FileListModel>(m_entries, m_imageList))
{
    // A fixed-size window with a taskbar button that can be minimised but not maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    OnInitDialog();
}

CDlgMain::~CDlgMain() = default;

int CDlgMain::DoModal()
{
    return exec();
}

void CDlgMain::OnInitDialog()
{
    // Window managers here offer no way to add to the window menu, so the About item is on the
    // window's own context menu (right click between the controls).
    if (const QString aboutText = LoadString(IDS_ABOUTBOX); !aboutText.isEmpty()) {
        auto* about = new QAction(aboutText, this);
        connect(about, &QAction::triggered, this, &CDlgMain::OnAbout);
        addAction(about);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    m_bmpBackground = DrawBackgroundArt();
    PlaceControl(this, Template(), IDC_PREVIEW, m_preview);
    SetUpOptions();
    SetUpFileList();
    SetUpResizePages();
    ConnectCommands();
    UpdateListButtons();
    LoadSettings();
}

void CDlgMain::SetUpOptions()
{
    for (const std::string& label : m_formats.labels)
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
    for (QCheckBox* check : {m_chkPreview, m_chkFormat, m_chkOutputPath})
        check->setChecked(true);

    PlaceControl(this, Template(), IDC_SEQUENCE_SPIN, m_spinSequence);
    m_spinSequence->SetBuddy(m_editSequence);
    m_spinSequence->SetRange32(1, 999999999);
    m_spinSequence->installEventFilter(this);
    m_editSequence->setToolTip(LoadString(IDS_SEQUENCE_TIP));

    QPushButton* convert = Button(IDC_CONVERT);
    QFont bold = convert->font();
    bold.setWeight(QFont::Bold);
    convert->setFont(bold);
}

void CDlgMain::SetUpResizePages()
{
    const std::initializer_list<QWidget*> pages{m_pagePixels, m_pagePercent, m_pageSide};
    // As wide as the pixels page, or as its longest check box text where Qt draws it wider than
    // the template: the panel has the room, and a cut text would hide what the box means.
    int width = m_pagePixels->width();
    for (QWidget* page : pages)
        width = std::max(width, page->childrenRect().right() + 1);
    // One pixel of gap under "In Pixels": the page's top is the radio button's bottom edge plus 1.
    const QRect radio = m_rbPixels->geometry();
    const QPoint place(radio.left(), radio.top() + radio.height() + 1);
    for (QWidget* page : pages) {
        page->setFixedSize(width, m_pagePixels->height());
        page->move(place);
        page->installEventFilter(this);
        page->show();
    }
}

void CDlgMain::SetUpFileList()
{
    PlaceControl(this, Template(), IDC_LIST_FILES, m_listFiles);
    m_listFiles->InsertColumns(m_model.get(), m_header);
    // Placed after the dialog was built, so they need the dialog's Enter and Escape filter too.
    for (QWidget* control : {static_cast<QWidget*>(m_listFiles), static_cast<QWidget*>(m_preview)})
        control->installEventFilter(this);
    connect(m_header, &CXHeaderCtrl::SortFileList, this, &CDlgMain::OnSortFileList, Qt::DirectConnection);
    connect(m_listFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        OnSelectionChange();
        UpdateListButtons();
    });
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, &CDlgMain::UpdateListButtons);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, &CDlgMain::UpdateListButtons);
}

void CDlgMain::ConnectCommands()
{
    const std::pair<int, void (CDlgMain::*)()> commands[] = {
        {IDC_ADD_FILES, &CDlgMain::OnAddFiles}, {IDC_REMOVE, &CDlgMain::OnRemove}, {IDC_CLEAR, &CDlgMain::OnClear},
        {IDC_UP, &CDlgMain::OnUp},              {IDC_DOWN, &CDlgMain::OnDown},
        {IDC_BROWSE, &CDlgMain::OnBrowse},      {IDC_CONVERT, &CDlgMain::OnConvert},
        {IDC_ABOUT, &CDlgMain::OnAbout},        {IDC_RENAME_HELP, &CDlgMain::OnRenameHelp},
        {IDC_SAVE_SETTING, &CDlgMain::OnSaveSetting}, {IDC_LOAD_SETTING, &CDlgMain::OnLoadSetting},
    };
    for (const auto& [id, handler] : commands)
        connect(Button(id), &QPushButton::clicked, this, handler);
    const std::pair<QAbstractButton*, void (CDlgMain::*)()> checks[] = {
        {m_chkPreview, &CDlgMain::OnPreviewCheck},  {m_chkFormat, &CDlgMain::OnOutputFormatCheck},
        {m_chkOutputPath, &CDlgMain::OnOutputPathCheck}, {m_chkResize, &CDlgMain::OnResizeCheck},
        {m_chkRename, &CDlgMain::OnRenameCheck},    {m_rbPixels, &CDlgMain::OnResizeMode},
        {m_rbPercent, &CDlgMain::OnResizeMode},     {m_rbSide, &CDlgMain::OnResizeMode},
    };
    for (const auto& [check, handler] : checks)
        connect(check, &QAbstractButton::clicked, this, handler);
    connect(m_cbRename, &QComboBox::activated, this, &CDlgMain::OnRenameSelChange);
    connect(m_cbRename->lineEdit(), &QLineEdit::textEdited, this, &CDlgMain::OnRenameEditChange);
}

QPushButton* CDlgMain::Button(int id) const
{
    return DlgItem<QPushButton>(this, id);
}

QCheckBox* CDlgMain::CheckBox(int id) const
{
    return DlgItem<QCheckBox>(this, id);
}

void CDlgMain::paintEvent(QPaintEvent*)
{
    // The art is made for 96 dots per inch and is never scaled; the controls follow the font.
    QPainter painter(this);
    painter.drawImage(0, 0, m_bmpBackground);
}

void CDlgMain::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    PanelDialog::closeEvent(event);
}

void CDlgMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPaths(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CDlgMain::dropEvent(QDropEvent* event)
{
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
    const std::size_t first = m_entries.GetSize();
    CDlgLoadFiles loading(this);
    loading.SetLists(&paths, &m_entries);
    loading.exec();
    if (m_entries.GetSize() == first)
        return;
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
    OnSelectionChange();
}

void CDlgMain::OnPreviewCheck()
{
    m_model->Refresh();
    OnSelectionChange();
}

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
    const bool wasReordering = m_bReordering;
    m_bReordering = true;
    RowMarks marks = m_listFiles->Marks();
    const bool focusFollowed = SortKeepingMarks(m_entries, EntryOrder(column, ascending), marks);
    m_listFiles->SetMarks(marks, focusFollowed ? CWndListCtrl::Scroll::FocusIntoView : CWndListCtrl::Scroll::Keep);
    m_model->Refresh();
    m_bReordering = wasReordering;
    OnSelectionChange();
}

void CDlgMain::UpdateListButtons()
{
    const bool selected = m_listFiles->selectionModel() && m_listFiles->selectionModel()->hasSelection();
    for (const int id : {IDC_REMOVE, IDC_UP, IDC_DOWN})
        Button(id)->setEnabled(selected);
    Button(IDC_CLEAR)->setEnabled(!m_entries.IsEmpty());
}

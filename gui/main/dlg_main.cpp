#include "gui/main/dlg_main.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include "core/failures/failure_text.h"
#include "core/naming/output_naming.h"
#include "core/options/binding_values.h"
#include "core/options/exchange_direction.h"
#include "core/platform/path_text.h"
#include "core/resources/string_table.h"
#include "core/run/capture_times.h"
#include "core/run/run_job.h"
#include "core/settings/project_store.h"
#include "gui/dialogs/dlg_about.h"
#include "gui/filelist/dlg_load_files.h"
#include "gui/filelist/dlg_not_added.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/main/dlg_output_options.h"
#include "gui/main/dlg_picture_options.h"
#include "gui/main/file_drop.h"
#include "gui/main/preset_choice.h"
#include "gui/main/window_placement.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/platform/screen_fit.h"
#include "gui/resources/application_icon.h"
#include "gui/resources/background_art.h"
#include "gui/resources/dialog_templates.h"
#include "gui/run/dlg_convert.h"
#include "gui/settings/settings_file_dialogs.h"

namespace {

// The store's current record, file list and options, where it holds all three.
struct CurrentSettings {
    ProjectConfig& record;
    std::vector<std::string>& fileList;
    OutputOptions& options;
};

std::optional<CurrentSettings> Current(ProjectStore& store)
{
    ProjectConfig* record = store.GetCurrent();
    std::vector<std::string>* fileList = store.GetCurrentFileList();
    OutputOptions* options = store.GetCurrentOptions();
    if (!record || !fileList || !options)
        return std::nullopt;
    return CurrentSettings{*record, *fileList, *options};
}

// The store named, and why it is not used on a line of its own.
QString StoreRefusalText(const Failure& refusal)
{
    return LoadString(IDS_STORE_NOT_USED).replace(QStringLiteral("%s"), QFile::decodeName(StoreFilePath().c_str())) +
           u'\n' + QString::fromUtf8(FailureText(refusal));
}

}  // namespace

CDlgMain::CDlgMain(QWidget* parent)
    : PanelDialog(kDlgMain102, parent),
      m_background(DrawBackgroundArt()),
      m_fileList(*this),
      m_outputOptions(*this),
      m_resizeOptions(*this),
      m_checks(*this, m_fileList, m_outputOptions, m_resizeOptions),
      m_result(*this, [this] { return ResultChoices(); })
{
    // A window with a taskbar button that can be minimised, and grown where the screen has room.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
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

    auto* convert = DlgItem<QPushButton>(this, IDC_CONVERT);
    QFont bold = convert->font();
    bold.setWeight(QFont::Bold);
    convert->setFont(bold);
    const std::pair<int, void (CDlgMain::*)()> commands[] = {
        {IDC_CONVERT, &CDlgMain::OnConvert},
        {IDC_ABOUT, &CDlgMain::OnAbout},
        {IDC_SAVE_SETTING, &CDlgMain::OnSaveSetting},
        {IDC_LOAD_SETTING, &CDlgMain::OnLoadSetting},
        {IDC_OUTPUT_OPTIONS, &CDlgMain::OnOutputOptions},
        {IDC_PICTURE_OPTIONS, &CDlgMain::OnPictureOptions},
        {IDC_PRESETS, &CDlgMain::OnPresets},
        {IDC_RESULT, &CDlgMain::OpenResult},
    };
    for (const auto& [id, handler] : commands)
        connect(DlgItem<QPushButton>(this, id), &QPushButton::clicked, this, handler);
    connect(&m_fileList, &FileListPanel::FilesChosen, this, &CDlgMain::AddPaths);
    LoadSettings();
    FitToScreen(screen()->availableGeometry());
}

void CDlgMain::FitToScreen(const QRect& available)
{
    // Judged at the template size: a window grown before goes back to it first.
    m_growth.reset();
    // The art then belongs under the controls in the scroll area, and scrolls with them.
    if (FitToArea(this, available, kExpectedFrame)) {
        FittedContent(this)->installEventFilter(this);
        return;
    }
    if (FittedContent(this))
        return;
    m_growth.emplace(*this, *DlgItem(this, IDC_LIST_FILES), BackgroundPanels().front().body.bottom(),
                     [this](QSize extra) { m_background = DrawBackgroundArt(extra); });
    RestoreWindowPlacement(*this, MayPlaceWindows());
    m_growth->Follow();
}

CDlgMain::~CDlgMain() = default;

void CDlgMain::paintEvent(QPaintEvent*)
{
    PaintBackground(this);
}

void CDlgMain::PaintBackground(QWidget* surface) const
{
    // The art is made for 96 dots per inch and is never scaled; the controls follow the font.
    QPainter painter(surface);
    painter.drawImage(0, 0, m_background);
}

bool CDlgMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == FittedContent(this))
        PaintBackground(FittedContent(this));
    return PanelDialog::eventFilter(watched, event);
}

void CDlgMain::closeEvent(QCloseEvent* event)
{
    if (m_growth)
        StoreWindowPlacement(*this, MayPlaceWindows());
    SaveSettings();
    PanelDialog::closeEvent(event);
}

void CDlgMain::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptAsCopy(event);
}

// Each move may come with a newly proposed action (a modifier key pressed meanwhile).
void CDlgMain::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptAsCopy(event);
}

void CDlgMain::dropEvent(QDropEvent* event)
{
    if (!AcceptAsCopy(event))
        return;
    // Loading runs a modal dialog: let the drag end first, so the program the files came from is
    // not kept waiting for the whole load.
    OpenPaths(DroppedPaths(event->mimeData()));
}

void CDlgMain::OpenPaths(const std::vector<std::string>& paths)
{
    QMetaObject::invokeMethod(this, [this, full = path_text::FullPaths(paths)] { AddPaths(full); }, Qt::QueuedConnection);
}

void CDlgMain::AddPaths(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    // The loader leaves out files already listed and appends what it reads after them.
    FileEntryArray entries = Entries();
    const std::size_t first = entries.Count();
    CDlgLoadFiles loading(this);
    loading.SetLists(&paths, &entries);
    loading.SetSkips(OutputSkipsShown());
    loading.exec();
    FileEntryArray added;
    for (std::size_t i = first; i < entries.Count(); ++i)
        added.Add(std::move(entries[i]));
    m_fileList.AddEntries(std::move(added));
    // Only the latest load is explained; the list of an earlier one would mix with it.
    CDlgNotAdded::ShowLatest(m_notAdded, loading.LeftOut(), this);
}

bool CDlgMain::ExchangeSettings(int direction, ProjectConfig& record, std::vector<std::string>& fileList,
                                OutputOptions& options)
{
    if (direction == kControlsToRecord)
        return ReadControls(record, fileList, options).empty();
    ShowRecord(record, options);
    return true;
}

// A drop leaves out the folders the options shown would write into, whether or not they are stored.
WalkSkips CDlgMain::OutputSkipsShown() const
{
    ProjectStore& store = ProjectStore::Instance();
    if (!store.GetCurrent() || !store.GetCurrentOptions())
        return {};
    ProjectConfig record = *store.GetCurrent();
    OutputOptions options = *store.GetCurrentOptions();
    std::vector<std::string> files;
    ReadControls(record, files, options);
    return OutputSkips(record, options);
}

void CDlgMain::ShowRecord(const ProjectConfig& record, const OutputOptions& options)
{
    m_outputOptions.Show(record, options);
    m_resizeOptions.Show(record);
    m_fileList.Show(record);
}

std::vector<PanelRefusal> CDlgMain::ReadControls(ProjectConfig& record, std::vector<std::string>& fileList,
                                                OutputOptions& options) const
{
    fileList = FileListPaths(Entries());
    m_fileList.Read(record);
    m_resizeOptions.Read(record);
    return m_outputOptions.Read(record, options);
}

bool CDlgMain::LoadSettings()
{
    ProjectStore& store = ProjectStore::Instance();
    store.LoadFromRegistry();
    // Said once the window is up, so that the message stands in front of what it is about.
    if (store.Refused())
        QTimer::singleShot(0, this, [this, text = StoreRefusalText(store.Refusal())] {
            ShowMessageBox(this, text, MbIcon::Warning);
        });
    const std::optional<CurrentSettings> current = Current(store);
    return current && ExchangeSettings(kRecordToControls, current->record, current->fileList, current->options);
}

void CDlgMain::SaveSettings()
{
    StoreSettings();
    ProjectStore::Instance().FreeAll();
}

void CDlgMain::StoreSettings()
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<CurrentSettings> current = Current(store);
    if (!current || store.Refused())
        return;
    ExchangeSettings(kControlsToRecord, current->record, current->fileList, current->options);
    store.SaveToRegistry();
}

void CDlgMain::AddOutputPathHistory(const std::string& text)
{
    m_outputOptions.AddOutputPathHistory(text);
}

void CDlgMain::AddRenameHistory(const std::string& text)
{
    m_outputOptions.AddRenameHistory(text);
}

void CDlgMain::OnConvert()
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<CurrentSettings> current = Current(store);
    if (!current)
        return;
    auto& [record, fileList, options] = *current;
    if (const std::vector<PanelRefusal> refusals = ReadControls(record, fileList, options); !refusals.empty()) {
        m_checks.Refuse(refusals.front());
        return;
    }
    if (!m_checks.Pass(record, options, fileList))
        return;
    // Stored before the run, histories included, so a crash or a killed session during it loses
    // nothing the user set.
    StoreSettings();
    // Names made of capture times read the dates the loaded headers lack first, which a long list
    // of PNGs or TIFFs takes a moment for.
    const auto datedJob = [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        return PrepareDatedJob(record, fileList, options, FileListRoots(Entries()), false);
    };
    CDlgConvert convert(datedJob(), this);
    convert.exec();
}

void CDlgMain::OnAbout()
{
    CDlgAbout(this).exec();
}

void CDlgMain::OnSaveSetting()
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<CurrentSettings> current = Current(store);
    if (!current)
        return;
    auto& [record, fileList, options] = *current;
    // A missing format does not stop the saving: the record keeps the one it names. A text the
    // record cannot take does, since the file would not hold what the box shows.
    const std::vector<PanelRefusal> refusals = ReadControls(record, fileList, options);
    const auto blocking = std::ranges::find_if(refusals, &PanelRefusal::blocksSaving);
    if (blocking != refusals.end()) {
        m_checks.Refuse(*blocking);
        return;
    }
    SaveSettingWithDialog(this, store);
}

void CDlgMain::OnLoadSetting()
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<CurrentSettings> current = Current(store);
    if (current && LoadSettingWithDialog(this, store))
        ExchangeSettings(kRecordToControls, current->record, current->fileList, current->options);
}

void CDlgMain::OnOutputOptions()
{
    if (OutputOptions* options = ProjectStore::Instance().GetCurrentOptions())
        CDlgOutputOptions(*options, this).exec();
}

void CDlgMain::OnPictureOptions()
{
    if (OutputOptions* options = ProjectStore::Instance().GetCurrentOptions())
        CDlgPictureOptions(*options, this).exec();
}

void CDlgMain::OnPresets()
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<CurrentSettings> current = Current(store);
    if (!current)
        return;
    auto& [record, fileList, options] = *current;
    // What the controls show is what Save keeps, and what a chosen preset leaves in place.
    ReadControls(record, fileList, options);
    if (ChoosePreset(this, record, options))
        ExchangeSettings(kRecordToControls, record, fileList, options);
}

std::optional<ResultChoice> CDlgMain::ResultChoices() const
{
    ProjectStore& store = ProjectStore::Instance();
    const std::optional<std::size_t> row = m_fileList.SelectedRow();
    if (!row || !store.GetCurrent() || !store.GetCurrentOptions())
        return std::nullopt;
    // Copies: looking changes nothing the window holds.
    ProjectConfig record = *store.GetCurrent();
    OutputOptions options = *store.GetCurrentOptions();
    std::vector<std::string> files;
    if (!ReadControls(record, files, options).empty())
        return std::nullopt;
    // The file looked at is named after its own capture time; the others' are not read for it.
    std::vector<std::optional<CaptureTime>> captured;
    if (NamesNeedCaptureTimes(record, options) && *row < files.size()) {
        captured.resize(files.size());
        captured[*row] = ReadCaptureTimes({files[*row]}, false).front();
    }
    return ResultChoice{PrepareJob(record, files, options, {}, std::time(nullptr), captured), *row};
}

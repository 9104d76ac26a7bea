#include "gui/filelist/dlg_load_files.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <QLabel>
#include <QProgressBar>

#include "gui/filelist/ui_load_observer.h"
#include "gui/filelist/dlg_load_files_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/elided_path.h"
#include "gui/resources/dialog_templates.h"

namespace {

const DialogItem kLoadFilesItems[] = {
    {IDC_LOAD_PROGRESS, ControlKind::ProgressBar, "", 7, 26, 278, 10, kStyleNone},
    {IDC_LOAD_COUNT, ControlKind::Static, "", 7, 47, 278, 8, kAlignCenter},
    {IDC_LOAD_PATH, ControlKind::Static, "", 7, 16, 278, 8, kStyleNone},
};

}  // namespace

const DialogTemplate kDlgLoadFiles138 = {138, "Loading...", 292, 62, kLoadFilesItems};

CDlgLoadFiles::CDlgLoadFiles(QWidget* parent)
    : ProgressDialog(kDlgLoadFiles138, parent),
      m_progress(DlgItem<QProgressBar>(this, IDC_LOAD_PROGRESS)),
      m_stPath(DlgItem<QLabel>(this, IDC_LOAD_PATH))
{
    // A caption with a close box and nothing else: no help or minimise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

void CDlgLoadFiles::SetLists(const std::vector<std::string>* paths, FileEntryArray* entries)
{
    m_pPaths = paths;
    m_pEntries = entries;
}

void CDlgLoadFiles::showEvent(QShowEvent* event)
{
    ProgressDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        StartRun();
    }
}

void CDlgLoadFiles::done(int result)
{
    // Every way of closing ends here (close box, Alt+F4, reject()). While the worker runs, closing
    // means "stop": the worker takes it before its next file and the dialog closes on its report.
    if (WorkerRunning()) {
        RequestStop();
        return;
    }
    ProgressDialog::done(result);
}

void CDlgLoadFiles::StartRun()
{
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    LoadFilesJob job;
    if (m_pPaths)
        job.paths = *m_pPaths;
    if (m_pEntries)
        job.existing = *m_pEntries;
    StartWorker([this, job = std::move(job)](std::stop_token stop) mutable {
        UiLoadObserver observer(Calls(), *this);
        auto leftOut = std::make_shared<std::vector<LeftOutFile>>();
        const LeftOutReport report = [&leftOut](const std::string& path, std::string_view reason, bool given) {
            leftOut->push_back({path, std::string(reason), given});
        };
        auto rows = std::make_shared<const FileEntryArray>(LoadFilesThreadProc(std::move(job), observer, stop, report));
        // A load the user stopped added nothing, and nothing is to be explained.
        if (stop.stop_requested())
            leftOut->clear();
        Calls().Post([this, rows, leftOut] { OnLoadFilesDone(*rows, std::move(*leftOut)); });
    });
}

void CDlgLoadFiles::FileCount(std::size_t count)
{
    // One file keeps the bar at 0..100 and position 0: a bar of a single step would show full.
    if (count >= 2)
        m_progress->setRange(0, static_cast<int>(std::min<std::size_t>(count - 1, INT_MAX)));
}

void CDlgLoadFiles::FileStarted(const std::string& path, std::size_t index)
{
    ShowElidedPath(m_stPath, path);
    m_progress->setValue(static_cast<int>(std::min<std::size_t>(index, INT_MAX)));
}

void CDlgLoadFiles::OnLoadFilesDone(const FileEntryArray& result, std::vector<LeftOutFile> leftOut)
{
    m_leftOut = std::move(leftOut);
    if (m_pEntries)
        m_pEntries->Append(result);
    JoinWorker();
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

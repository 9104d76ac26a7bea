#include "gui/filelist/dlg_load_files.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "core/files/loader.h"
#include "gui/platform/dialog_builder.h"
#include "gui/resources/dialog_templates.h"

namespace {

const DialogItem kLoadFilesItems[] = {
    {1036, ControlKind::ProgressBar, "", 7, 26, 278, 10, kStyleNone},
    {1052, ControlKind::Static, "Static", 7, 47, 278, 8, kAlignCenter},
    {1039, ControlKind::Static, "", 7, 16, 278, 8, kStyleNone},
};

}  // namespace

const DialogTemplate kDlgLoadFiles138 = {138, "Loading...", 292, 62, kLoadFilesItems};

CDlgLoadFiles::CDlgLoadFiles(QWidget* parent)
    : PanelDialog(kDlgLoadFiles138, parent),
      m_stInfo(DlgItem<QLabel>(this, 1052)),
      m_progress(DlgItem<QProgressBar>(this, 1036)),
      m_stPath(DlgItem<QLabel>(this, 1039)),
      m_port(this, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
          return OnWorkerMessage(message, wParam, lParam);
      })
{
    // A caption with a close box and nothing else: no help or minimise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

CDlgLoadFiles::~CDlgLoadFiles()
{
    // Normally the dialog cannot go before the worker has delivered. If it is destroyed while the
    // worker runs anyway, stop the worker and keep answering its reports until it has delivered,
    // so that it never waits on a dialog that is gone.
    if (m_pThread) {
        m_queue.Post(WM_QUIT);
        while (m_pThread)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void CDlgLoadFiles::SetLists(const std::vector<std::string>* paths, FileEntryArray* entries)
{
    m_pPaths = paths;
    m_pEntries = entries;
}

int CDlgLoadFiles::DoModal()
{
    return exec();
}

void CDlgLoadFiles::showEvent(QShowEvent* event)
{
    PanelDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        OnInitDialog();
    }
}

void CDlgLoadFiles::done(int result)
{
    // Every way of closing ends here (close box, Alt+F4, reject()). While the worker runs, closing
    // means "stop": the worker takes it before its next file and the dialog closes on its report.
    if (m_pThread) {
        m_queue.Post(WM_QUIT);
        return;
    }
    PanelDialog::done(result);
}

void CDlgLoadFiles::OnInitDialog()
{
    m_stPath->clear();
    m_stInfo->clear();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto job = std::make_unique<LoadFilesJob>();
    job->dialog = &m_port;
    job->queue = &m_queue;
    if (m_pPaths)
        job->paths = *m_pPaths;
    if (m_pEntries)
        job->existing = *m_pEntries;
    m_worker = std::jthread([job = std::move(job)]() mutable { LoadFilesThreadProc(std::move(job)); });
    m_pThread = &m_worker;
}

std::intptr_t CDlgLoadFiles::OnWorkerMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_LOADFILES_COUNT:
        OnLoadFilesCount(static_cast<std::size_t>(wParam));
        break;
    case WM_LOADFILES_FILE:
        OnLoadFilesFile(*reinterpret_cast<const std::string*>(wParam), static_cast<int>(lParam));
        break;
    case WM_LOADFILES_DONE:
        OnLoadFilesDone(*reinterpret_cast<const FileEntryArray*>(wParam));
        break;
    default:
        break;
    }
    return 0;
}

void CDlgLoadFiles::OnLoadFilesCount(std::size_t count)
{
    // One file keeps the bar at 0..100 and position 0: a bar of a single step would show full.
    if (count >= 2)
        m_progress->setRange(0, static_cast<int>(std::min<std::size_t>(count - 1, INT_MAX)));
}

void CDlgLoadFiles::OnLoadFilesFile(const std::string& path, int index)
{
    m_stPath->setText(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    m_progress->setValue(index);
}

void CDlgLoadFiles::OnLoadFilesDone(const FileEntryArray& result)
{
    if (m_pEntries)
        m_pEntries->Append(result);
    m_pThread = nullptr;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

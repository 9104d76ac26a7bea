/*
 * Owns one worker thread for a dialog and ends it in the destructor.
 */
#include "gui/platform/progress_dialog.h"

ProgressDialog::ProgressDialog(const DialogTemplate& tpl, QWidget* parent) : PanelDialog(tpl, parent), m_calls(this)
{
}

ProgressDialog::~ProgressDialog()
{
    m_worker.request_stop();
    m_calls.Close();
    JoinWorker();
}

void ProgressDialog::StartWorker(std::function<void(std::stop_token)> work)
{
    m_worker = std::jthread(std::move(work));
}

void ProgressDialog::RequestStop()
{
    m_worker.request_stop();
}

void ProgressDialog::JoinWorker()
{
    // join() throws on a thread never started or already joined, so a repeated call, such as the
    // destructor's after a finished run, does nothing.
    if (m_worker.joinable())
        m_worker.join();
}

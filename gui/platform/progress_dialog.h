#pragma once

#include <functional>
#include <stop_token>
#include <thread>

#include "gui/platform/panel_dialog.h"
#include "gui/platform/ui_thread_caller.h"

// A panel dialog that shows a worker's progress. The worker reaches the dialog only through
// Calls(). Going away stops the worker without hanging, whatever it is doing: the stop is
// requested, every pending and later call is answered with its fallback (Cancel for a question),
// and only then is the worker joined. So the worker must own whatever else it uses.
class ProgressDialog : public PanelDialog {
    Q_OBJECT
public:
    ProgressDialog(const DialogTemplate& tpl, QWidget* parent);
    ~ProgressDialog() override;

protected:
    UiThreadCaller& Calls() { return m_calls; }
    void StartWorker(std::function<void(std::stop_token)> work);
    // Asks the worker to stop before its next file.
    void RequestStop();
    // True from StartWorker until JoinWorker.
    bool WorkerRunning() const { return m_worker.joinable(); }
    // Waits for a worker that has delivered its last call.
    void JoinWorker();

private:
    UiThreadCaller m_calls;
    std::jthread m_worker;
};

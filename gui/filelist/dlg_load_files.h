#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/files/file_entry_array.h"
#include "gui/platform/panel_dialog.h"
#include "core/platform/thread_message_queue.h"
#include "gui/platform/ui_message_port.h"

class QLabel;
class QProgressBar;

// "Loading...": runs the loading worker and shows the file under way. Closing the window is the
// only way to cancel (there are no buttons, Enter and Escape do nothing); a close during the run
// only asks the worker to stop, and the dialog closes itself once the worker has delivered. What
// was read is appended to the caller's entries on the UI thread before DoModal returns.
class CDlgLoadFiles : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgLoadFiles(QWidget* parent = nullptr);
    ~CDlgLoadFiles() override;

    // Both lists must outlive DoModal.
    void SetLists(const std::vector<std::string>* paths, FileEntryArray* entries);
    int DoModal();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    std::intptr_t OnWorkerMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void OnLoadFilesCount(std::size_t count);
    void OnLoadFilesFile(const std::string& path, int index);
    void OnLoadFilesDone(const FileEntryArray& result);

    const std::vector<std::string>* m_pPaths = nullptr;
    FileEntryArray* m_pEntries = nullptr;
    QLabel* m_stInfo;
    QProgressBar* m_progress;
    QLabel* m_stPath;
    ThreadMessageQueue m_queue;
    UiMessagePort m_port;
    bool m_started = false;
    // The worker while it runs; null once it has delivered.
    const std::jthread* m_pThread = nullptr;
    // Declared last so that it is joined before the queue and the port it uses go away.
    std::jthread m_worker;
};

#pragma once

#include <string>
#include <thread>
#include <vector>

#include "core/record/project_config.h"
#include "gui/platform/panel_dialog.h"
#include "core/platform/thread_message_queue.h"
#include "gui/platform/ui_message_port.h"

// The progress dialog of a conversion run. Showing it starts the worker over the record's files;
// it shows the file under way and the totals, asks the overwrite questions, and stops the run
// between files on Cancel or the close box. It never closes while its worker runs: a run stopped
// early closes it by itself, a full run leaves it open showing "Done".
class CDlgConvert : public PanelDialog {
    Q_OBJECT
public:
    explicit CDlgConvert(QWidget* parent = nullptr);
    ~CDlgConvert() override;

    // The record and its files; neither is owned, both must outlive the dialog.
    void SetRecord(const ProjectConfig& record, const std::vector<std::string>& fileList);

    int Succeeded() const { return m_succeeded; }
    int Failed() const { return m_failed; }
    bool IsDone() const { return m_state == kDone; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum State { kRunning = 0, kDone = 1 };

    void OnInitDialog();
    std::intptr_t OnWorkerMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void OnConvertFile(const char* outputPath, int index);
    void OnConvertAsk(const char* outputPath);
    void OnConvertResult(bool converted);
    void OnConvertDone(std::uintptr_t code);
    void OnCancel();
    void OnOpenDirectory();
    void ShowTotals();
    void StopWorker();

    const ProjectConfig* m_record = nullptr;
    const std::vector<std::string>* m_fileList = nullptr;
    std::thread m_worker;
    ThreadMessageQueue m_queue;
    UiMessagePort m_port;
    State m_state = kRunning;
    bool m_initialised = false;
    int m_succeeded = 0;
    int m_failed = 0;
};

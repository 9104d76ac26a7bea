#pragma once

#include <string>
#include <vector>

#include "core/files/file_entry_array.h"
#include "core/files/left_out.h"
#include "core/files/loader.h"
#include "gui/platform/progress_dialog.h"

class QLabel;
class QProgressBar;

// "Loading...": runs the loading worker and shows the file under way. Closing the window is the
// only way to cancel (there are no buttons, Enter and Escape do nothing); a close during the run
// only asks the worker to stop, and the dialog closes itself once the worker has delivered. What
// was read is appended to the caller's entries on the UI thread before exec() returns. The
// observer calls come on the UI thread.
class CDlgLoadFiles : public ProgressDialog, private LoadObserver {
    Q_OBJECT
public:
    explicit CDlgLoadFiles(QWidget* parent = nullptr);

    // Both lists must outlive exec().
    void SetLists(const std::vector<std::string>* paths, FileEntryArray* entries);

    void done(int result) override;

    // The files the load left out, with why, once exec() has returned; none after a stop.
    const std::vector<LeftOutFile>& LeftOut() const { return m_leftOut; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartRun();
    void FileCount(std::size_t count) override;
    void FileStarted(const std::string& path, std::size_t index) override;
    void OnLoadFilesDone(const FileEntryArray& result, std::vector<LeftOutFile> leftOut);

    const std::vector<std::string>* m_pPaths = nullptr;
    FileEntryArray* m_pEntries = nullptr;
    QProgressBar* m_progress;
    QLabel* m_stPath;
    std::vector<LeftOutFile> m_leftOut;
    bool m_started = false;
};

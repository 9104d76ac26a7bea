#pragma once

#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "core/run/run_observer.h"

// The progress dialog's part for the command line: shows the file under way (one updating line
// on a terminal, one line per file otherwise, nothing with --quiet), answers overwrite questions
// from --overwrite or by asking on the terminal, names every file not converted on stderr (also
// with --quiet), and prints the totals at the end.
class TerminalObserver : public RunObserver {
public:
    TerminalObserver(std::size_t fileCount, OverwriteMode mode, bool quiet, int interruptFd);

    void FileStarted(const PlannedFile& file) override;
    OverwriteAnswer AskOverwrite(const PlannedFile& file) override;
    void FileFinished(const PlannedFile& file, const FileResult& result) override;
    // Ends the progress display and prints the totals as the last line of the output.
    void RunFinished(const RunSummary& summary) override;

private:
    void EndProgressLine();

    std::size_t m_fileCount;
    OverwriteMode m_mode;
    bool m_quiet;
    bool m_terminal;
    bool m_lineOpen = false;
    int m_interruptFd;
};

// A path or text as it can be shown on one terminal line: control bytes become '?'.
std::string PrintablePath(const std::string& path);

// The one line for a file that was not converted, or was left out at loading:
// "kestrova-batch: not converted: SOURCE: REASON", with " (kept OUTPUT)" when `kept` is given.
void PrintNotConverted(const std::string& source, const std::string& reason, const std::string& kept = {});

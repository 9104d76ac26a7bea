#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "core/run/run_observer.h"

// The progress dialog's part for the command line: shows the file under way (one updating line
// on a terminal, one line per file otherwise, nothing with --quiet; with --progress jsonl the
// events of json_events.h instead, the totals too), answers overwrite questions
// from --overwrite or by asking on the terminal, names every file not converted on stderr (also
// with --quiet) and, when the run stopped early, every file it did not start, and prints the
// totals at the end. A question gives up (Cancel) once `stoppedFd`
// becomes readable. When a write to stdout fails (a closed pipe, a full disk), the observer asks
// `stop` to end the run, writes nothing more there and prints the totals on stderr instead.
class TerminalObserver : public RunObserver {
public:
    struct Setup {
        std::size_t fileCount = 0;
        OverwriteMode mode = OverwriteMode::No;
        bool quiet = false;
        bool verbose = false;  // also names the quality a --max-bytes search chose for each file
        int stoppedFd = -1;
        int failedBeforeRun = 0;  // files that failed at loading: counted in the totals' Fails
        ProgressFormat progress = ProgressFormat::Text;
    };

    TerminalObserver(const Setup& setup, std::stop_source stop);

    void FileStarted(const PlannedFile& file) override;
    // --overwrite yes and no stand from the start, so a run that keeps outputs reads none of their sources.
    OverwriteAnswer StandingAnswer() const override;
    static OverwriteAnswer StandingAnswerOf(OverwriteMode mode);
    OverwriteAnswer AskOverwrite(const PlannedFile& file) override;
    void FileFinished(const PlannedFile& file, const FileResult& result) override;
    // Ends the progress display and prints the totals as the last line of the output.
    void RunFinished(const RunSummary& summary) override;

    // True once a write to stdout failed.
    bool OutputLost() const { return m_outputLost; }

private:
    bool JsonLines() const { return m_setup.progress == ProgressFormat::JsonLines; }
    // Writes one line to stdout unless it was lost; false once it is.
    bool PrintLine(const std::string& line);
    void EndProgressLine();
    // Pushes out what stdout holds; false once anything written there was lost.
    bool FlushOutput();

    Setup m_setup;
    std::stop_source m_stop;
    bool m_terminal;
    bool m_lineOpen = false;
    bool m_outputLost = false;
};

// A path or text as it can be shown on one terminal line: control bytes become '?'.
std::string PrintablePath(const std::string& path);

// The one line for a file that was not converted, or was left out at loading:
// "kestrova-batch: not converted: SOURCE: REASON", with " (kept OUTPUT)" when `kept` is given.
void PrintNotConverted(const std::string& source, const std::string& reason, const std::string& kept = {});

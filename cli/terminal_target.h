#pragma once

#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "core/platform/message_target.h"

// The progress dialog's part for the command line: shows the file under way (one updating line
// on a terminal, one line per file otherwise, nothing with --quiet), answers overwrite questions
// from --overwrite or by asking on the terminal, and counts the results.
class TerminalTarget : public MessageTarget {
public:
    TerminalTarget(const std::vector<std::string>& inputs, OverwriteMode mode, bool quiet, int interruptFd);

    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Ends the progress display and prints the totals as the last line of the output.
    void PrintTotals();

    int Succeeded() const { return m_succeeded; }
    int Failed() const { return m_failed; }
    bool Stopped() const { return m_stopped; }

private:
    void ShowFile(const char* outputPath, int index);
    void Ask(const char* outputPath);
    void CountResult(bool converted, int index);
    void EndProgressLine();

    const std::vector<std::string>& m_inputs;
    OverwriteMode m_mode;
    bool m_quiet;
    bool m_terminal;
    bool m_lineOpen = false;
    int m_interruptFd;
    int m_succeeded = 0;
    int m_failed = 0;
    bool m_stopped = false;
};

// A path as it can be shown on one terminal line: control bytes become '?'.
std::string PrintablePath(const std::string& path);

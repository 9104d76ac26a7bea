/*
 * Receives a conversion run's messages and turns them into terminal output. Send unpacks each
 * message for the method that handles it: showing the file under way, settling an overwrite
 * question or counting a result. The answer to a question is left in overwriteAnswer rather than
 * returned. An open progress line is erased before a question, a failure or the totals is printed,
 * and PrintTotals belongs after the run, when both counters are final.
 */
#include "cli/terminal_target.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include "core/run/convert_messages.h"
#include "core/run/convert_worker.h"
#include "core/run/overwrite_answer.h"

namespace {

// "N&oToAll" is offered as "N[o]ToAll" and answered with "o" or "notoall".
std::string Offer(const OverwriteChoice& choice)
{
    std::string text;
    for (const char* c = choice.text; *c; ++c) {
        // An "&" with nothing after it is copied as it is, since there is no letter to put in
        // brackets.
        if (*c == '&' && c[1]) {
            text += '[';
            text += *++c;
            text += ']';
        } else {
            text += *c;
        }
    }
    return text;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7f can be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<OverwriteAnswer> AnswerFor(const std::string& reply)
{
    const std::string typed = Lower(reply);
    for (const OverwriteChoice& choice : kOverwriteChoices) {
        std::string word;
        char key = 0;
        for (const char* c = choice.text; *c; ++c) {
            if (*c == '&')
                key = static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
            else
                word += *c;
        }
        // Either the marked letter alone or the whole word counts, in any case: "O" and "NOTOALL"
        // both pick "N&oToAll", while "not" picks nothing.
        if (typed == std::string(1, key) || typed == Lower(word))
            return choice.answer;
    }
    return std::nullopt;
}

// One line from standard input; nothing when it ends or SIGINT comes first.
std::optional<std::string> ReadReply(int interruptFd)
{
    std::string line;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptFd, POLLIN, 0}};
        // The second entry is left out when there is no interrupt descriptor; the -1 means waiting
        // as long as it takes.
        if (poll(fds, interruptFd >= 0 ? 2 : 1, -1) < 0)
            continue;
        if (interruptFd >= 0 && fds[1].revents)
            return std::nullopt;
        char c = 0;
        // Single bytes through read, not stdio: a buffered read could swallow the next answer
        // where poll can't see it.
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        // At the end of input a last line without its newline is dropped, and the question counts
        // as unanswered.
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

std::string Trimmed(const std::string& text)
{
    // Carriage returns go as well, so a reply ending in CR LF still matches. A text of blanks
    // alone comes back empty.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string PrintablePath(const std::string& path)
{
    std::string shown = path;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

TerminalTarget::TerminalTarget(const std::vector<std::string>& inputs, OverwriteMode mode, bool quiet, int interruptFd)
    : m_inputs(inputs), m_mode(mode), m_quiet(quiet), m_terminal(isatty(STDOUT_FILENO) == 1), m_interruptFd(interruptFd)
{
}

// What the two parameters hold depends on the message: an output path and a file index, a path
// alone, or a success flag and an index. Other messages are ignored, and the result is 0 for all
// of them.
std::intptr_t TerminalTarget::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case UM_CONVERT_FILE:
        ShowFile(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
        break;
    case UM_CONVERT_ASK:
        Ask(reinterpret_cast<const char*>(wParam));
        break;
    case UM_CONVERT_RESULT:
        CountResult(wParam != 0, static_cast<int>(lParam));
        break;
    default:
        break;
    }
    return 0;
}

// The run's end comes from the worker's own thread here: there is no other loop to deliver it.
void TerminalTarget::Post(unsigned message, std::uintptr_t wParam, std::intptr_t)
{
    // Only the end message matters here; its first parameter tells a stopped run from one that ran
    // through.
    if (message == UM_CONVERT_DONE)
        m_stopped = wParam == kStopCode;
}

void TerminalTarget::ShowFile(const char* outputPath, int index)
{
    if (m_quiet)
        return;
    // The terminal form has no newline, so the next file overwrites it in place. Index 0 of 5
    // inputs is shown as 1/5.
    std::printf(m_terminal ? "\r\033[K%d/%zu %s" : "%d/%zu %s\n", index + 1, m_inputs.size(),
                PrintablePath(outputPath).c_str());
    std::fflush(stdout);
    // Remembered only on a terminal, where the cursor still stands on the line; in a redirected
    // output there is nothing to erase.
    m_lineOpen = m_terminal;
}

void TerminalTarget::Ask(const char* outputPath)
{
    // With a fixed mode nothing is printed or read; the answer given covers all files.
    if (m_mode != OverwriteMode::Ask) {
        overwriteAnswer = m_mode == OverwriteMode::Yes ? OverwriteAnswer::YesToAll : OverwriteAnswer::NoToAll;
        return;
    }
    EndProgressLine();
    std::string offers;
    for (const OverwriteChoice& choice : kOverwriteChoices)
        offers += (offers.empty() ? "" : ", ") + Offer(choice);
    // Repeats the question until the reply is understood. Without a reply the newline ends the
    // prompt's line and the answer is Cancel.
    for (;;) {
        std::fprintf(stderr, "%s\n  %s\n%s? ", kOverwriteQuestion, PrintablePath(outputPath).c_str(), offers.c_str());
        std::fflush(stderr);
        const std::optional<std::string> reply = ReadReply(m_interruptFd);
        if (!reply) {
            std::fputc('\n', stderr);
            overwriteAnswer = OverwriteAnswer::Cancel;
            return;
        }
        if (const auto answer = AnswerFor(Trimmed(*reply))) {
            overwriteAnswer = *answer;
            return;
        }
    }
}

void TerminalTarget::CountResult(bool converted, int index)
{
    // The conditional picks the counter itself, not a copy, so the increment lands in the member.
    ++(converted ? m_succeeded : m_failed);
    // A quiet run drops the message but the failure is still counted above. The index must be a
    // position in m_inputs, as it is not checked here.
    if (!converted && !m_quiet) {
        EndProgressLine();
        std::fprintf(stderr, "kestrova-batch: not converted: %s\n",
                     PrintablePath(m_inputs[static_cast<std::size_t>(index)]).c_str());
    }
}

void TerminalTarget::EndProgressLine()
{
    if (!m_lineOpen)
        return;
    // Goes back to the line's start and erases it. Flushed at once so that the erasing reaches the
    // terminal before any text on stderr.
    std::printf("\r\033[K");
    std::fflush(stdout);
    m_lineOpen = false;
}

void TerminalTarget::PrintTotals()
{
    // The totals then start on a clean line; they are printed in a quiet run too.
    EndProgressLine();
    std::printf("%s\n", TotalsText(m_succeeded, m_failed).c_str());
    std::fflush(stdout);
}

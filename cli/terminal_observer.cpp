/*
 * Turns the run's callbacks into what a person or a script reads: progress or events on stdout,
 * questions and problems on stderr, totals at the end. m_lineOpen marks an unfinished progress
 * line on the terminal, which EndProgressLine must clear before other text is written. FlushOutput
 * notices a failed stdout, sets m_outputLost for good and requests the stop; from then on
 * FileStarted and PrintLine write nothing there.
 */
#include "cli/terminal_observer.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include "cli/json_events.h"
#include "core/failures/failure_text.h"
#include "core/platform/text_case.h"
#include "core/run/convert_worker.h"

namespace {

// A host identity ("NAME BOOT-ID") as a reader takes it in.
std::string HostText(const std::string& identity)
{
    // Split at the last blank, so a name that itself holds blanks stays whole: "my box 1234" gives
    // the name "my box" and the boot "1234".
    const auto blank = identity.rfind(' ');
    if (identity.empty() || blank == std::string::npos)
        return "an unknown host";
    return "host " + PrintablePath(identity.substr(0, blank)) + " (boot " + PrintablePath(identity.substr(blank + 1)) + ")";
}

// "N&oToAll" is offered as "N[o]ToAll" and answered with "o" or "notoall".
std::string Offer(const OverwriteChoice& choice)
{
    std::string text;
    for (const char* c = choice.text; *c; ++c) {
        // A '&' at the very end has no letter to mark and is copied as it stands; testing c[1]
        // also keeps the step below from running past the terminator.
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

std::optional<OverwriteAnswer> AnswerFor(const std::string& reply)
{
    const std::string typed = text_case::LowerAscii(reply);
    for (const OverwriteChoice& choice : kOverwriteChoices) {
        std::string word;
        char key = 0;
        for (const char* c = choice.text; *c; ++c) {
            if (*c == '&')
                key = text_case::LowerAscii(std::string_view(c + 1, 1)).front();
            else
                word += *c;
        }
        // Case is ignored on both sides. A choice without '&' leaves `key` at 0, which makes a
        // one-byte string, so an empty reply does not match it.
        if (typed == std::string(1, key) || typed == text_case::LowerAscii(word))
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
        // Without an interrupt descriptor only the first entry is polled.
        if (poll(fds, interruptFd >= 0 ? 2 : 1, -1) < 0)
            continue;
        // Looked at before the input, so that a stop wins when both are ready.
        if (interruptFd >= 0 && fds[1].revents)
            return std::nullopt;
        char c = 0;
        // One byte at a time and past stdio's buffer: poll cannot see bytes already buffered
        // there, and whatever follows the newline stays unread for the next question. A last line
        // without a newline is dropped when the input ends.
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

std::string Trimmed(const std::string& text)
{
    // Carriage returns count as blanks, so a reply ending in CR LF still matches. Once a first
    // non-blank is found, the search for the last one cannot fail.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string PrintablePath(const std::string& path)
{
    std::string shown = path;
    // Bytes are replaced one for one; the unsigned cast leaves those from 0x80 up alone, so UTF-8
    // names stay readable.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

void PrintNotConverted(const std::string& source, const std::string& reason, const std::string& kept)
{
    std::string line = "kestrova-batch: not converted: " + PrintablePath(source) + ": " + PrintablePath(reason);
    if (!kept.empty())
        line += " (kept " + PrintablePath(kept) + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The stop source shares its state with the caller's copy, so a request made here reaches the run.
// Only stdout decides whether progress is drawn as an updating line.
TerminalObserver::TerminalObserver(const Setup& setup, std::stop_source stop)
    : m_setup(setup), m_stop(std::move(stop)), m_terminal(isatty(STDOUT_FILENO) == 1)
{
}

void TerminalObserver::FileStarted(const PlannedFile& file)
{
    if (m_setup.quiet || m_outputLost)
        return;
    if (JsonLines()) {
        PrintLine(StartedEvent(file));
        return;
    }
    // On a terminal the line is redrawn in place: back to column one, then erased, so a shorter
    // name leaves no tail of a longer one. Index 2 of 12 files shows as "3/12".
    std::printf(m_terminal ? "\r\033[K%d/%zu %s" : "%d/%zu %s\n", file.index + 1, m_setup.fileCount,
                PrintablePath(file.output).c_str());
    // There is no newline to push the terminal line out, hence the flush; the line counts as open
    // only if it got through.
    m_lineOpen = FlushOutput() && m_terminal;
}

OverwriteAnswer TerminalObserver::StandingAnswer() const
{
    return StandingAnswerOf(m_setup.mode);
}

OverwriteAnswer TerminalObserver::StandingAnswerOf(OverwriteMode mode)
{
    switch (mode) {
    case OverwriteMode::Yes:
        return OverwriteAnswer::YesToAll;
    case OverwriteMode::No:
        return OverwriteAnswer::NoToAll;
    case OverwriteMode::Ask:
    case OverwriteMode::KeepBoth:  // the run asks nothing then
        break;
    }
    return OverwriteAnswer::Ask;
}

OverwriteAnswer TerminalObserver::AskOverwrite(const PlannedFile& file)
{
    // KeepBoth takes the NoToAll branch here, so only Yes overwrites without a question.
    if (m_setup.mode != OverwriteMode::Ask)
        return m_setup.mode == OverwriteMode::Yes ? OverwriteAnswer::YesToAll : OverwriteAnswer::NoToAll;
    // The question goes to stderr, often the same screen, and would otherwise be tacked onto the
    // progress line.
    EndProgressLine();
    std::string offers;
    for (const OverwriteChoice& choice : kOverwriteChoices)
        offers += (offers.empty() ? "" : ", ") + Offer(choice);
    for (;;) {
        std::fprintf(stderr, "%s\n  %s\n%s? ", kOverwriteQuestion, PrintablePath(file.output).c_str(), offers.c_str());
        std::fflush(stderr);
        const std::optional<std::string> reply = ReadReply(m_setup.stoppedFd);
        // The end of the input cancels as a stop does; asking again would loop without ever
        // getting an answer. A reply that matches no choice does repeat the question.
        if (!reply) {
            std::fputc('\n', stderr);
            return OverwriteAnswer::Cancel;
        }
        if (const auto answer = AnswerFor(Trimmed(*reply)))
            return *answer;
    }
}

void TerminalObserver::FileFinished(const PlannedFile& file, const FileResult& result)
{
    if (JsonLines())
        PrintLine(FinishedEvent(file, result));
    // A converted file with nothing to report leaves the progress line open for the next
    // FileStarted to overwrite.
    if (result.warning || (m_setup.verbose && result.quality > 0))
        EndProgressLine();
    // Written all the same, so named even with --quiet, as a file not converted is.
    if (result.warning)
        std::fprintf(stderr, "kestrova-batch: warning: %s: written at quality %d, %s\n",
                     PrintablePath(file.input).c_str(), result.quality, FailureText(result.warning).c_str());
    else if (m_setup.verbose && result.quality > 0)
        std::fprintf(stderr, "kestrova-batch: %s: quality %d\n", PrintablePath(file.input).c_str(), result.quality);
    if (result.outcome == FileOutcome::Converted)
        return;
    EndProgressLine();
    PrintNotConverted(file.input, FailureText(result.failure), result.kept);
}

void TerminalObserver::RunFinished(const RunSummary& summary)
{
    EndProgressLine();
    // Why the run stopped itself (a full disk), said once rather than left to the files' reasons.
    if (!summary.stopReason.empty())
        std::fprintf(stderr, "kestrova-batch: %s\n", PrintablePath(summary.stopReason).c_str());
    for (const LockedFolder::Left& left : summary.stagingLeft)
        std::fprintf(stderr, "kestrova-batch: warning: %s was left by a run on %s, which may still be using it; "
                     "remove it once no run there does\n", PrintablePath(left.path).c_str(), HostText(left.maker).c_str());
    for (const std::string& folder : summary.recordsNotWritten)
        std::fprintf(stderr, "kestrova-batch: warning: what this share put in %s could not be recorded there; "
                     "run again, the share converts it again\n", PrintablePath(folder).c_str());
    for (const PlannedFile& file : summary.notStarted) {
        std::fprintf(stderr, "kestrova-batch: not started: %s\n", PrintablePath(file.input).c_str());
        if (JsonLines())
            PrintLine(NotStartedEvent(file));
    }
    // Files refused at loading never reached the run's summary and are added here: 2 skipped, 1
    // failed and 3 refused give 6.
    const std::string totals =
        TotalsText(summary.converted, summary.skipped + summary.failed + m_setup.failedBeforeRun);
    // The fallback is the plain text even when JSON lines were asked for.
    if (!PrintLine(JsonLines() ? TotalsEvent(summary, m_setup.failedBeforeRun) : totals))
        std::fprintf(stderr, "%s\n", totals.c_str());
}

bool TerminalObserver::PrintLine(const std::string& line)
{
    if (m_outputLost)
        return false;
    std::printf("%s\n", line.c_str());
    return FlushOutput();
}

void TerminalObserver::EndProgressLine()
{
    if (!m_lineOpen)
        return;
    std::printf("\r\033[K");
    FlushOutput();
    m_lineOpen = false;
}

bool TerminalObserver::FlushOutput()
{
    // The error flag is tested besides the flush because stdio may have written, and failed,
    // during an earlier printf; the flag stays set, while a flush of an empty buffer can succeed.
    // The first test makes the stop a single request.
    if (!m_outputLost && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        m_outputLost = true;
        m_stop.request_stop();
    }
    return !m_outputLost;
}

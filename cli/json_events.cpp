/*
 * Builds one JSON object a call, without a line end, for a file's start, finish or non-start and
 * for the closing totals. The file events share an opening made by FileFields, which leaves the
 * object open so that each event can add its own fields before the closing brace. Paths and
 * failure texts go through JsonString, which copies well-formed UTF-8 and escapes or replaces the
 * rest. Nothing is kept between calls, so the order of events is up to the caller.
 */
#include "cli/json_events.h"

#include <cstdio>

#include "core/failures/failure_text.h"

namespace {

// The second byte a well-formed UTF-8 sequence may have after `lead`, and its length
// (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
struct Utf8Lead {
    unsigned char first;
    unsigned char last;
    unsigned char secondLow;
    unsigned char secondHigh;
    std::size_t length;
};

// The ranges of first bytes do not overlap, so at most one row fits a byte. 0x80 to 0xC1 and 0xF5
// to 0xFF are in no row, as they can begin no sequence.
constexpr Utf8Lead kLeads[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

bool IsContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// The length of the well-formed UTF-8 sequence `text` begins with; 0 when it begins with none.
std::size_t Utf8Length(std::string_view text)
{
    // The text must hold at least one byte, since the first is read before any length check.
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (const Utf8Lead& lead : kLeads) {
        if (at(0) < lead.first || at(0) > lead.last)
            continue;
        // The length is tested first, so a sequence cut off by the end of the text is refused
        // before its missing bytes are read.
        if (text.size() < lead.length || at(1) < lead.secondLow || at(1) > lead.secondHigh)
            return 0;
        for (std::size_t i = 2; i < lead.length; ++i)
            if (!IsContinuation(at(i)))
                return 0;
        return lead.length;
    }
    return 0;
}

std::string ControlEscape(unsigned char c)
{
    switch (c) {
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "\\u%04x", c);
        return text;
    }
    }
}

const char* OutcomeName(FileOutcome outcome)
{
    switch (outcome) {
    case FileOutcome::Converted: return "converted";
    case FileOutcome::Skipped: return "skipped";
    case FileOutcome::Failed: return "failed";
    }
    return "failed";
}

std::string FileFields(const char* event, const PlannedFile& file)
{
    // The index counts from 0 and the printed position from 1.
    return std::string("{\"event\":\"") + event + "\",\"position\":" + std::to_string(file.index + 1) +
           ",\"input\":" + JsonString(file.input) + ",\"output\":" + JsonString(file.output);
}

}  // namespace

std::string JsonString(std::string_view bytes)
{
    std::string json = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            json += ControlEscape(c);
        } else if (c < 0x80) {
            json += static_cast<char>(c);
        } else if (const std::size_t length = Utf8Length(bytes.substr(i))) {
            json.append(bytes.substr(i, length));
            i += length;
            continue;
        } else {
            // Only this one byte is given up, and the next is judged afresh: E2 82 41 becomes two
            // replacement characters and then "A", so a broken sequence never swallows the plain
            // text after it.
            json += "\\ufffd";
        }
        ++i;
    }
    return json + '"';
}

std::string StartedEvent(const PlannedFile& file)
{
    return FileFields("started", file) + "}";
}

std::string NotStartedEvent(const PlannedFile& file)
{
    return FileFields("not-started", file) + "}";
}

std::string FinishedEvent(const PlannedFile& file, const FileResult& result)
{
    std::string written;
    for (const std::string& name : result.written)
        written += (written.empty() ? "" : ",") + JsonString(name);
    // Only where a --max-bytes search ran, so that other runs' lines stay as they were.
    std::string sized;
    if (result.quality > 0)
        sized = ",\"quality\":" + std::to_string(result.quality);
    if (result.warning)
        sized += ",\"warning\":" + JsonString(FailureText(result.warning));
    return FileFields("finished", file) + ",\"outcome\":\"" + OutcomeName(result.outcome) +
           "\",\"reason\":" + JsonString(FailureText(result.failure)) + ",\"written\":[" + written +
           "],\"kept\":" + JsonString(result.kept) + sized + "}";
}

std::string TotalsEvent(const RunSummary& summary, int failedBeforeRun)
{
    // Paths that failed to load never reached the run's summary, so they are added to its failures
    // here.
    return "{\"event\":\"totals\",\"converted\":" + std::to_string(summary.converted) +
           ",\"failed\":" + std::to_string(summary.failed + failedBeforeRun) +
           ",\"skipped\":" + std::to_string(summary.skipped) +
           ",\"not_started\":" + std::to_string(summary.notStarted.size()) +
           ",\"stopped\":" + (summary.stopped ? "true" : "false") + "}";
}

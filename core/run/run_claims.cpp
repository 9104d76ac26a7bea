/*
 * Finds clashes between the names that files of a run write and the names they read, looked up by
 * SameFileKey. The constructor indexes the whole plan, and PlanConflict checks one file against
 * that index. Conflict judges a single name, also against what Record has noted and what the share
 * records tell, so a result must be passed to Record before later checks can see it. The job and
 * the share records are not copied and must outlive the object.
 */
#include "core/run/run_claims.h"

#include <algorithm>

#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/share_records.h"

namespace {

using path_text::SameFileKey;

Failure EarlierOutput(const std::string& name, const std::string& source)
{
    return {.kind = FailureKind::OtherOutput, .path = name, .other = source};
}

}  // namespace

RunClaims::RunClaims(const RunJob& job, ShareRecords* shares) : m_job(job), m_shares(shares)
{
    for (const PlannedFile& file : job.files) {
        // Assignment lets the last reader win: a source listed at positions 3 and 5 is kept as 5,
        // so it stays protected until its final use.
        m_lastReader[SameFileKey(file.input)] = file.index;
        m_planned.insert(SameFileKey(file.input));
        for (const PlannedOutput& output : OutputsOf(file))
            m_planned.insert(SameFileKey(output.output));
    }
    // A file that fails for a later file's source writes nothing, so it takes no output from one
    // after it (as x.jpg converted in place after x.png).
    for (const PlannedFile& file : job.files) {
        // This needs its own pass, since LaterSourceConflict is only right once m_lastReader holds
        // the whole list. One clashing variant drops all outputs of the file.
        const std::vector<PlannedOutput> outputs = OutputsOf(file);
        const bool fails = std::any_of(outputs.begin(), outputs.end(), [&](const PlannedOutput& output) {
            return LaterSourceConflict(output.output, file.index);
        });
        for (const PlannedOutput& output : outputs)
            if (!fails)
                m_firstWriter.emplace(SameFileKey(output.output), file.index);
    }
}

// Two variants of one file that name one output would have the second replace the first.
Failure RunClaims::PlanConflict(const PlannedFile& file) const
{
    if (file.refusal)
        return file.refusal;
    std::unordered_set<std::string> own;
    for (const PlannedOutput& output : OutputsOf(file)) {
        const std::string key = SameFileKey(output.output);
        if (!own.insert(key).second)
            return EarlierOutput(output.output, file.input);
        const auto writer = m_firstWriter.find(key);
        // A file finds itself here as first writer, so only a smaller position counts: with
        // positions 0 and 2 planning one name, 0 passes and 2 fails.
        if (writer != m_firstWriter.end() && writer->second < file.index)
            return EarlierOutput(output.output, m_job.files[static_cast<std::size_t>(writer->second)].input);
        if (Failure later = LaterSourceConflict(output.output, file.index))
            return later;
    }
    return {};
}

Failure RunClaims::Conflict(const std::string& name, int index) const
{
    const auto written = m_written.find(SameFileKey(name));
    if (written != m_written.end())
        return EarlierOutput(name, written->second);
    // Only a name that is there can be another share's; the records are not read for the others.
    if (m_shares && PathExists(name))
        if (const std::optional<int> other = m_shares->WriterOf(name);
            other && *other != index && static_cast<std::size_t>(*other) < m_job.files.size())
            return {.kind = FailureKind::ShareOutput, .path = name,
                    .other = m_job.files[static_cast<std::size_t>(*other)].input};
    return LaterSourceConflict(name, index);
}

Failure RunClaims::LaterSourceConflict(const std::string& name, int index) const
{
    // An equal position is the file's own source and passes. With the last reader at 5, file 4 is
    // refused and file 5 is not.
    const auto reader = m_lastReader.find(SameFileKey(name));
    if (reader != m_lastReader.end() && reader->second > index)
        return {.kind = FailureKind::LaterSource, .path = name};
    return {};
}

bool RunClaims::Planned(const std::string& name) const
{
    const std::string key = SameFileKey(name);
    return m_planned.contains(key) || m_written.contains(key);
}

void RunClaims::Record(const std::vector<std::string>& written, const std::string& source)
{
    for (const std::string& name : written)
        m_written.emplace(SameFileKey(name), source);
}

bool RunClaims::LeftBy(const std::string& name, int index) const
{
    // WriterOf gives no value for an unrecorded name, which compares unequal to any index.
    return m_shares && PathExists(name) && m_shares->WriterOf(name) == index;
}

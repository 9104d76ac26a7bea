#include "core/run/run_claims.h"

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
        m_lastReader[SameFileKey(file.input)] = file.index;
        m_planned.insert(SameFileKey(file.input));
        m_planned.insert(SameFileKey(file.output));
    }
    // A file that fails for a later file's source writes nothing, so it takes no output from one
    // after it (as x.jpg converted in place after x.png).
    for (const PlannedFile& file : job.files)
        if (!LaterSourceConflict(file.output, file.index))
            m_firstWriter.emplace(SameFileKey(file.output), file.index);
}

Failure RunClaims::PlanConflict(const PlannedFile& file) const
{
    if (file.refusal)
        return file.refusal;
    const auto writer = m_firstWriter.find(SameFileKey(file.output));
    if (writer != m_firstWriter.end() && writer->second < file.index)
        return EarlierOutput(file.output, m_job.files[static_cast<std::size_t>(writer->second)].input);
    return LaterSourceConflict(file.output, file.index);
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
    return m_shares && PathExists(name) && m_shares->WriterOf(name) == index;
}

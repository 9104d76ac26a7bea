#include "core/run/converted_ahead.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/platform/path_text.h"
#include "core/run/check_settings.h"
#include "core/run/concurrent_files.h"
#include "core/run/file_conversion.h"
#include "core/run/file_status.h"

namespace {

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

ConvertedAhead::ConvertedAhead(const ProjectConfig& record, const OutputOptions& options, int parallelFiles,
                               OverwriteAnswer standing, std::time_t now)
    : m_parallelFiles(parallelFiles), m_standing(standing), m_now(now)
{
    m_job.record = record;
    m_job.options = options;
}

ConvertedAhead::~ConvertedAhead() = default;

void ConvertedAhead::Follow(LoadingList& list, std::stop_token stop)
{
    bool going = true;
    for (std::size_t index = 0; list.WaitFor(index); ++index)
        going = going && !stop.stop_requested() && Take(list.At(index), static_cast<int>(index), list.Expected());
}

// The run's checks need the first file alone to settle the output folder; the rest of them,
// which look at every file's name, come before anything is put in place.
bool ConvertedAhead::Open(const std::string& first, std::size_t expected)
{
    ProjectConfig record = m_job.record;
    OutputOptions options = m_job.options;
    bool folderMissing = false;
    if (!CheckSettingsWithoutChanges(record, options, {first}, folderMissing).ok || folderMissing)
        return false;
    m_job = PrepareJob(record, {}, options, {}, m_now);
    if (PlanWaitsForWholeList(m_job))
        return false;
    m_running = std::make_unique<ConcurrentFiles>(m_parallelFiles > 0 ? m_parallelFiles
                                                                      : ConcurrentFiles::SlotsFor(expected));
    return true;
}

// A conversion that cannot even be set up is left to the run, which ends the file the same way.
bool ConvertedAhead::Take(const LoadingList::Entry& entry, int index, std::size_t expected)
{
    if (index == 0 && !Open(entry.path, expected))
        return false;
    PlannedFile file = PlanFile(m_job, entry.path, index, entry.root, m_now);
    if (!MayConvert(file))
        return false;
    m_running->WaitForSlot();
    try {
        m_running->Start(index, std::make_unique<FileConversion>(file, m_job));
    } catch (...) {
        return false;
    }
    m_files.push_back(std::move(file));
    return true;
}

// An output that is there is only replaced without a question or an answer: the keep-old choice,
// no to all or a question would decide about it in the run, which may keep it without reading the
// source.
bool ConvertedAhead::MayConvert(const PlannedFile& file) const
{
    if (m_running->Full() || m_running->Overlaps(file) || !IsFolder(path_text::Folder(file.output)))
        return false;
    const bool replaces = m_job.options.takenName == TakenName::Ask &&
                          (!m_job.record.askBeforeOverwrite || m_standing == OverwriteAnswer::YesToAll);
    return replaces || (!PathExists(file.output) && !PathExists(path_text::NumberedName(file.output, 0)));
}

std::unique_ptr<ConcurrentFiles> ConvertedAhead::TakeOver(const RunJob& job, OverwriteAnswer standing)
{
    const bool same = job.options == m_job.options && job.share.count == 1 && job.planId.empty() && standing == m_standing &&
                      job.files.size() >= m_files.size() && std::equal(m_files.begin(), m_files.end(), job.files.begin());
    if (!same)
        m_running.reset();
    return std::move(m_running);
}

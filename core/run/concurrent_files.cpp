#include "core/run/concurrent_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <magick/MagickCore.h>

#include "core/run/file_conversion.h"
#include "core/platform/path_text.h"

namespace {

std::string Family(const std::string& path)
{
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    const auto separator = path_text::LastSeparator(normal);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const auto dot = normal.rfind('.');
    const std::size_t stemEnd = dot == std::string::npos || dot < nameStart ? normal.size() : dot;
    std::size_t digits = stemEnd;
    while (digits > nameStart && std::isdigit(static_cast<unsigned char>(normal[digits - 1])))
        --digits;
    if (digits < stemEnd && digits > nameStart + 1 && normal[digits - 1] == '-')
        normal.erase(digits - 1, stemEnd - digits + 1);
    return normal;
}

std::mutex& LibraryThreadShare()
{
    static std::mutex share;
    return share;
}

// A conversion that threw fails its own file only.
FileResult RunCatching(const FileConversion& conversion)
{
    try {
        return conversion.Run();
    } catch (...) {
        return FailureOf(std::current_exception());
    }
}

}  // namespace

bool TouchedFiles::Overlaps(const TouchedFiles& other) const
{
    return output == other.output || output == other.input || input == other.output;
}

TouchedFiles TouchedBy(const PlannedFile& file)
{
    return {Family(file.input), Family(file.output)};
}

ConcurrentFiles::ConcurrentFiles(int fileSlots, Report report)
    : m_libraryShare(LibraryThreadShare()),
      m_fileSlots(std::max(fileSlots, 1)),
      m_report(std::move(report)),
      m_previousLibraryThreads(GetMagickResourceLimit(ThreadResource))
{
    // Set once, before any file converts, and never while one does: the library sizes its
    // per-thread buffers from the limit at one moment and starts its threads from a later reading,
    // so a change in between (say, giving a file left alone at the end the threads the others gave
    // back) writes past those buffers.
    const MagickSizeType share = m_previousLibraryThreads / static_cast<MagickSizeType>(m_fileSlots);
    SetMagickResourceLimit(ThreadResource, std::max<MagickSizeType>(share, 1));
}

ConcurrentFiles::~ConcurrentFiles()
{
    for (const auto& job : m_jobs)
        if (job->thread.joinable())
            job->thread.join();
    SetMagickResourceLimit(ThreadResource, m_previousLibraryThreads);
}

int ConcurrentFiles::SlotsFor(std::size_t fileCount)
{
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    return static_cast<int>(std::clamp<std::size_t>(fileCount, 1, cores));
}

void ConcurrentFiles::WaitForSlot()
{
    WaitUntil([this] { return Converting() < static_cast<std::size_t>(m_fileSlots); });
}

void ConcurrentFiles::WaitForOverlap(const PlannedFile& next)
{
    const TouchedFiles touched = TouchedBy(next);
    WaitUntil([this, &touched] {
        return std::none_of(m_jobs.begin(), m_jobs.end(),
                            [&touched](const auto& job) { return !job->finished && job->touched.Overlaps(touched); });
    });
}

void ConcurrentFiles::Start(int index, std::unique_ptr<FileConversion> conversion)
{
    auto job = std::make_unique<Job>();
    job->index = index;
    job->touched = TouchedBy(conversion->File());
    job->conversion = std::move(conversion);
    Job* const running = job.get();
    const auto work = [this, running] {
        FileResult result = RunCatching(*running->conversion);
        const std::lock_guard lock(m_mutex);
        running->finished = true;
        running->result = std::move(result);
        m_changed.notify_all();
    };
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    try {
        running->thread = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: the file still converts, only not beside the others.
        work();
    }
}

void ConcurrentFiles::AddEnded(int index, FileResult result)
{
    auto job = std::make_unique<Job>();
    job->index = index;
    job->finished = true;
    job->result = std::move(result);
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
}

void ConcurrentFiles::WaitForAll()
{
    WaitUntil([this] { return m_jobs.empty(); });
}

// `ready` is tested under the lock. Reports go out without it: the dialog may take its time,
// and the files still converting must be able to finish meanwhile.
void ConcurrentFiles::WaitUntil(const std::function<bool()>& ready)
{
    for (;;) {
        ReportFinished();
        std::unique_lock lock(m_mutex);
        if (ready())
            return;
        if (!m_jobs.empty() && m_jobs.front()->finished)
            continue;  // ended while we reported; its report comes first
        m_changed.wait(lock);
    }
}

void ConcurrentFiles::ReportFinished()
{
    for (;;) {
        std::unique_ptr<Job> job;
        {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty() || !m_jobs.front()->finished)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (job->thread.joinable())
            job->thread.join();
        m_report(job->index, job->result);
    }
}

std::size_t ConcurrentFiles::Converting() const
{
    return static_cast<std::size_t>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return !job->finished; }));
}

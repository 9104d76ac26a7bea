#include "core/run/concurrent_files.h"

#include <algorithm>
#include <cctype>

#include "core/imaging/library_thread_share.h"
#include "core/run/file_conversion.h"
#include "core/platform/path_text.h"
#include "core/platform/usable_cpus.h"

namespace {

std::string Family(const std::string& path)
{
    std::string normal = path_text::SameFileKey(path);
    const auto separator = path_text::LastSeparator(normal);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const auto dot = path_text::LastDot(normal);
    const std::size_t stemEnd = dot == std::string::npos ? normal.size() : dot;
    std::size_t digits = stemEnd;
    while (digits > nameStart && std::isdigit(static_cast<unsigned char>(normal[digits - 1])))
        --digits;
    if (digits < stemEnd && digits > nameStart + 1 && normal[digits - 1] == '-')
        normal.erase(digits - 1, stemEnd - digits + 1);
    return normal;
}

std::mutex& RunsTurn()
{
    static std::mutex turn;
    return turn;
}

// One share for the whole run, however many files are left at its end: the limit may not rise
// while a file converts (see LibraryThreadShare).
std::uint64_t LibraryThreadsEach(int fileSlots)
{
    return std::max<std::uint64_t>(LibraryThreadShare::Whole() / static_cast<std::uint64_t>(fileSlots), 1);
}

// A conversion that threw fails its own file only.
FileResult ConvertCatching(FileConversion& conversion, const std::atomic<bool>& abandon,
                           std::uint64_t libraryThreads, RunBudget& budget)
{
    try {
        return conversion.Convert(abandon, libraryThreads, budget);
    } catch (...) {
        return FailureOf(std::current_exception());
    }
}

// Converted results that wait for their turn hold their staged files in the output's folder; a
// slow file early in the list must not let the rest of the run pile up there.
constexpr std::size_t kWaitingPerSlot = 4;

}  // namespace

bool TouchedFiles::Overlaps(const TouchedFiles& other) const
{
    const auto writes = [](const TouchedFiles& files, const std::string& family) {
        return std::find(files.outputs.begin(), files.outputs.end(), family) != files.outputs.end();
    };
    return writes(other, input) || writes(*this, other.input) ||
           std::any_of(outputs.begin(), outputs.end(), [&](const std::string& output) { return writes(other, output); });
}

TouchedFiles TouchedBy(const PlannedFile& file)
{
    TouchedFiles touched{Family(file.input), {}};
    for (const PlannedOutput& output : OutputsOf(file))
        touched.outputs.push_back(Family(output.output));
    return touched;
}

ConcurrentFiles::ConcurrentFiles(int fileSlots, Announce announce, Settle settle)
    : m_runsTurn(RunsTurn()),
      m_fileSlots(std::max(fileSlots, 1)),
      m_announce(std::move(announce)),
      m_settle(std::move(settle)),
      m_libraryThreads(LibraryThreadsEach(m_fileSlots)),
      m_budget(RunBudget::MachineBounds())
{
}

ConcurrentFiles::ConcurrentFiles(int fileSlots) : ConcurrentFiles(fileSlots, {}, {})
{
    m_held = true;
}

void ConcurrentFiles::Release(Announce announce, Settle settle)
{
    m_announce = std::move(announce);
    m_settle = std::move(settle);
    m_held = false;
}

ConcurrentFiles::~ConcurrentFiles()
{
    AbandonRest();
}

int ConcurrentFiles::SlotsFor(std::size_t fileCount)
{
    return static_cast<int>(std::clamp<std::size_t>(fileCount, 1, static_cast<std::size_t>(UsableCpus())));
}

void ConcurrentFiles::WaitForSlot()
{
    const std::size_t slots = static_cast<std::size_t>(m_fileSlots);
    WaitUntil([this, slots] { return Converting() < slots && m_jobs.size() < slots * kWaitingPerSlot; });
}

bool ConcurrentFiles::Full() const
{
    const std::lock_guard lock(m_mutex);
    return m_jobs.size() >= static_cast<std::size_t>(m_fileSlots) * kWaitingPerSlot;
}

bool ConcurrentFiles::Overlaps(const PlannedFile& next) const
{
    const std::lock_guard lock(m_mutex);
    return OverlapsLocked(TouchedBy(next));
}

void ConcurrentFiles::WaitForOverlap(const PlannedFile& next)
{
    const TouchedFiles touched = TouchedBy(next);
    WaitUntil([this, &touched] { return !OverlapsLocked(touched); });
}

bool ConcurrentFiles::OverlapsLocked(const TouchedFiles& touched) const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [&touched](const auto& job) { return job->conversion && job->touched.Overlaps(touched); });
}

void ConcurrentFiles::Start(int index, std::unique_ptr<FileConversion> conversion)
{
    auto job = std::make_unique<Job>();
    job->index = index;
    job->touched = TouchedBy(conversion->File());
    job->conversion = std::move(conversion);
    Job* const running = job.get();
    const auto work = [this, running] {
        FileResult result = ConvertCatching(*running->conversion, running->abandon, m_libraryThreads, m_budget);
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

void ConcurrentFiles::Replace(int index, FileResult result)
{
    const std::lock_guard lock(m_mutex);
    for (const auto& job : m_jobs)
        if (job->index == index) {
            job->abandon = true;
            job->replaced = std::move(result);
        }
}

void ConcurrentFiles::WaitForAll()
{
    WaitUntil([this] { return m_jobs.empty(); });
}

void ConcurrentFiles::AbandonAll()
{
    const std::lock_guard lock(m_mutex);
    for (const auto& job : m_jobs)
        job->abandon = true;
}

// `ready` is tested under the lock. Announcements and settling go out without it: the dialog may
// take its time, and the files still converting must be able to finish meanwhile.
void ConcurrentFiles::WaitUntil(const std::function<bool()>& ready)
{
    for (;;) {
        SettleInTurn();
        std::unique_lock lock(m_mutex);
        // A file whose turn has come is settled before anything waited for goes on, so that with
        // one slot each file is settled before the next one starts.
        if (!m_held && !m_jobs.empty() && (m_jobs.front()->finished || !m_jobs.front()->announced))
            continue;
        if (ready())
            return;
        m_changed.wait(lock);
    }
}

void ConcurrentFiles::SettleInTurn()
{
    while (!m_held) {
        Job* front = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty())
                return;
            front = m_jobs.front().get();
        }
        // Only this thread removes jobs, so the front stays alive without the lock.
        if (!front->announced) {
            if (!m_announce(front->index)) {
                m_stopped = true;
                AbandonRest();
                return;
            }
            front->announced = true;
        }
        std::unique_ptr<Job> job;
        {
            const std::lock_guard lock(m_mutex);
            if (!front->finished)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (job->thread.joinable())
            job->thread.join();
        if (job->replaced)
            m_settle(job->index, nullptr, std::move(*job->replaced));
        else
            m_settle(job->index, job->conversion.get(), std::move(job->result));
    }
}

void ConcurrentFiles::AbandonRest()
{
    AbandonAll();
    std::deque<std::unique_ptr<Job>> jobs;
    {
        const std::lock_guard lock(m_mutex);
        jobs.swap(m_jobs);
    }
    for (const auto& job : jobs)
        if (job->thread.joinable())
            job->thread.join();
}

std::size_t ConcurrentFiles::Converting() const
{
    return static_cast<std::size_t>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return !job->finished; }));
}

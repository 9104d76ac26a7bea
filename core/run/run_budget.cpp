/*
 * Estimates the memory and temporary disk space a file's pixels take, and lets files hold that
 * room only while the sum stays within fixed bounds. NeedOf turns a header into a need, which
 * Within can cap; Reserve then queues for the room, while TryReserve gives up at once. The
 * Reservation they return gives the room back when destroyed, which wakes the queue, so the budget
 * must outlive it. The mutex guards the held sum and the queue; the bounds do not change after
 * construction and are read without it.
 */
#include "core/run/run_budget.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <utility>

#include <sys/statvfs.h>

#include "core/decoding/decoded_size.h"
#include "core/imaging/pixel_cache_size.h"
#include "core/platform/machine_memory.h"

namespace {

// The folder the library's disk cache goes to, as the workers are told (see WorkerProcess).
std::string DiskCacheFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* folder = std::getenv("MAGICK_TMPDIR"); folder && *folder)
        return folder;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : temp.string();
}

std::uint64_t FreeBytes(const std::string& folder)
{
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) != 0)
        return std::numeric_limits<std::uint64_t>::max();  // unknown: no bound of ours
    // f_bavail counts the blocks an unprivileged user may still take, in units of f_frsize: 1000
    // blocks of 4096 give 4096000 bytes.
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
}

// Saturating: a forged header must not wrap its need into a small one.
std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    // Dividing first finds the overflow before it happens; the test for zero keeps the division
    // defined.
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max() : a * b;
}

std::uint64_t Plus(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

#ifdef KESTROVA_WORKER_TEST_HOOKS
// "MEMORY,DISK,PER-FILE" in bytes.
std::optional<RunBudget::Bounds> TestBounds()
{
    const char* text = std::getenv("KESTROVA_TEST_RUN_BUDGET");
    if (!text)
        return std::nullopt;
    RunBudget::Bounds bounds;
    char comma = 0;
    std::istringstream fields(text);
    fields >> bounds.memoryBytes >> comma >> bounds.diskBytes >> comma >> bounds.memoryPerFile;
    if (!fields)
        return std::nullopt;
    bounds.diskFolder = DiskCacheFolder();
    return bounds;
}
#endif

// How often a waiting file looks whether its conversion was abandoned meanwhile.
constexpr std::chrono::milliseconds kAbandonCheck{100};

}  // namespace

// The source must lose its budget, or its destructor would give the same room back a second time.
// Reserve also moves a temporary into its result while still holding the mutex, which GiveBack
// would then try to lock again.
RunBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_need(other.m_need)
{
}

RunBudget::Reservation::~Reservation()
{
    if (m_budget)
        m_budget->GiveBack(m_need);
}

RunBudget::RunBudget(Bounds bounds) : m_bounds(std::move(bounds))
{
}

RunBudget::Bounds RunBudget::MachineBounds()
{
#ifdef KESTROVA_WORKER_TEST_HOOKS
    if (std::optional<Bounds> bounds = TestBounds())
        return *bounds;
#endif
    Bounds bounds;
    bounds.memoryBytes = AvailableMemory();
    bounds.diskFolder = DiskCacheFolder();
    bounds.diskBytes = FreeBytes(bounds.diskFolder);
    bounds.memoryPerFile = PixelCacheMemoryLimit();
    return bounds;
}

RunBudget::Bounds RunBudget::LibraryBounds()
{
    Bounds bounds;
    bounds.memoryPerFile = PixelCacheMemoryLimit();
    bounds.memoryBytes = bounds.memoryPerFile;
    bounds.diskFolder = DiskCacheFolder();
    bounds.diskBytes = PixelCacheDiskLimit();
    return bounds;
}

// The library keeps a picture's pixels in memory while they fit in what is left of its memory limit,
// and moves a picture that does not fit to disk whole.
RunBudget::Need RunBudget::NeedOf(const ImageHeader& header, std::optional<SizeI> hint) const
{
    const std::uint64_t bytesPerPixel = PixelCacheBytesPerPixel(header.cmyk);
    const auto bytesOf = [bytesPerPixel](int width, int height) {
        return Times(Times(static_cast<std::uint64_t>(std::max(width, 0)), static_cast<std::uint64_t>(std::max(height, 0))),
                     bytesPerPixel);
    };
    Need need;
    if (!header.pageSizes.empty()) {
        for (const SizeI page : header.pageSizes) {
            const std::uint64_t bytes = bytesOf(page.cx, page.cy);
            // The memory sum never passes memoryPerFile, so the subtraction cannot wrap. With a
            // limit of 100, pages of 60, 50 and 30 put 60 and 30 in memory and 50 on disk: a page
            // that does not fit does not stop a later, smaller one.
            if (bytes <= m_bounds.memoryPerFile - need.memoryBytes)
                need.memoryBytes += bytes;
            else
                need.diskBytes = Plus(need.diskBytes, bytes);
        }
        return need;
    }
    const SizeI decoded = hint ? HintedDecodeSize({header.width, header.height}, *hint) : SizeI{header.width, header.height};
    const std::uint64_t frameBytes = bytesOf(decoded.cx, decoded.cy);
    const std::uint64_t frames = std::max<std::uint64_t>(header.frames, 1);
    // With a limit of 100, five frames of 30 keep three in memory (90) and put two on disk (60). A
    // frame of zero bytes would divide by zero, so all frames then count as in memory.
    const std::uint64_t inMemory = frameBytes == 0 ? frames : std::min(frames, m_bounds.memoryPerFile / frameBytes);
    return {inMemory * frameBytes, Times(frames - inMemory, frameBytes)};
}

RunBudget::Need RunBudget::Within(const Need& need) const
{
    return {std::min(need.memoryBytes, m_bounds.memoryBytes), std::min(need.diskBytes, m_bounds.diskBytes)};
}

Failure RunBudget::NeverFits(const Need& need) const
{
    if (need.memoryBytes > m_bounds.memoryBytes)
        return {.kind = FailureKind::TooLarge, .limit = FailureLimit::RunMemory, .allowed = m_bounds.memoryBytes,
                .needed = need.memoryBytes};
    if (need.diskBytes > m_bounds.diskBytes)
        return {.kind = FailureKind::TooLarge, .limit = FailureLimit::TempDisk, .allowed = m_bounds.diskBytes,
                .needed = need.diskBytes, .path = m_bounds.diskFolder};
    return {};
}

std::variant<RunBudget::Reservation, Failure> RunBudget::Reserve(const Need& need, const std::atomic<bool>& abandon)
{
    if (Failure never = NeverFits(need))
        return never;
    std::unique_lock lock(m_mutex);
    // The queue stores the address of the caller's need, which is valid because each way out of
    // the wait erases the entry first. The list iterator stays good while other threads add and
    // remove theirs.
    const auto turn = m_waiting.insert(m_waiting.end(), &need);
    // Only the front of the queue may go ahead, so a small need waits behind a large one and the
    // large one is not passed over for ever.
    while (!(m_waiting.begin() == turn && Fits(need))) {
        if (abandon) {
            m_waiting.erase(turn);
            // Leaving may bring another file to the front, and that one may fit already.
            m_changed.notify_all();
            return Failure{.kind = FailureKind::Stopped};
        }
        // Setting the flag does not signal the condition, so the wait is timed and a stop is
        // noticed after about 100 ms at the latest.
        m_changed.wait_for(lock, kAbandonCheck);
    }
    m_waiting.erase(turn);
    m_held = {m_held.memoryBytes + need.memoryBytes, m_held.diskBytes + need.diskBytes};
    m_changed.notify_all();  // the next in line may fit too
    return Reservation(*this, need);
}

std::optional<RunBudget::Reservation> RunBudget::TryReserve(const Need& need)
{
    const std::lock_guard lock(m_mutex);
    // A non-empty queue refuses even a need that would fit, so that this call does not overtake
    // files in Reserve.
    if (!m_waiting.empty() || NeverFits(need) || !Fits(need))
        return std::nullopt;
    m_held = {m_held.memoryBytes + need.memoryBytes, m_held.diskBytes + need.diskBytes};
    return Reservation(*this, need);
}

bool RunBudget::Fits(const Need& need) const
{
    // Room is added only after this test passes, so the held sums stay within the bounds and the
    // subtractions cannot wrap. With a bound of 100 and 70 held, 30 fits and 31 does not. Callers
    // hold the mutex.
    return need.memoryBytes <= m_bounds.memoryBytes - m_held.memoryBytes &&
           need.diskBytes <= m_bounds.diskBytes - m_held.diskBytes;
}

void RunBudget::GiveBack(const Need& need)
{
    // Takes the mutex itself, so a Reservation that still holds room must not be destroyed by a
    // thread that has it locked.
    const std::lock_guard lock(m_mutex);
    m_held = {m_held.memoryBytes - need.memoryBytes, m_held.diskBytes - need.diskBytes};
    m_changed.notify_all();
}

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/decoding/image_decoder.h"
#include "core/failures/failure.h"

// What the files of a run converting side by side may take together: memory for their pixels,
// and temporary disk space for the pixels the library moves to its disk cache once a picture
// passes what it keeps in memory. Every worker has limits of its own, but fifteen of them near
// their limits would ask for far more than a machine has; this budget is the run's, shared by all
// its files, and bounded by what the machine (or its cgroup) has free and what the temporary
// folder holds when the run starts. A file waits until its pixels fit beside those of the files
// converting, in the order the files asked; one that could never fit fails alone, saying which.
class RunBudget {
public:
    struct Bounds {
        std::uint64_t memoryBytes = 0;
        std::uint64_t diskBytes = 0;
        std::string diskFolder;  // where the library's disk cache goes, for reasons
        // The most of one file's pixels the library keeps in memory; the rest goes to disk.
        std::uint64_t memoryPerFile = 0;
    };

    // What one file's pixels take of each.
    struct Need {
        std::uint64_t memoryBytes = 0;
        std::uint64_t diskBytes = 0;
    };

    // The room held for one file; given back when it ends.
    class Reservation {
    public:
        Reservation(RunBudget& budget, Need need) : m_budget(&budget), m_need(need) {}
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&&) = delete;
        ~Reservation();

    private:
        RunBudget* m_budget;
        Need m_need;
    };

    explicit RunBudget(Bounds bounds);
    RunBudget(const RunBudget&) = delete;
    RunBudget& operator=(const RunBudget&) = delete;

    // This machine's now: AvailableMemory, the free space of the folder the library's disk cache
    // goes to (MAGICK_TMPDIR, else the temporary folder), and the library's own memory limit.
    // Test builds take "MEMORY,DISK,PER-FILE" bytes from KESTROVA_TEST_RUN_BUDGET instead, so that
    // a test meets each bound with small files whatever machine it runs on.
    static Bounds MachineBounds();
    // What the files converting in this process share of its one library: the library's memory
    // limit, for all of their pixels together, and its disk limit (where its disk cache goes, see
    // DiskCacheFolder). Each decoding worker has a library and limits of its own.
    static Bounds LibraryBounds();

    // What the pixels of a source with `header` take as the library holds them: its width x
    // height x frames (or each page's own size) x the library's bytes per pixel; each frame or
    // page in memory while it fits in what is left of memoryPerFile, else on disk. A JPEG decoded
    // towards a size hint (DecodeSizeHint) counts at the size its decoder gives for `hint`;
    // without one, every format counts at its full size.
    Need NeedOf(const ImageHeader& header, std::optional<SizeI> hint = std::nullopt) const;
    // The most of `need` that this budget ever holds: a need past its bounds, held at them, waits
    // until no other file holds anything.
    Need Within(const Need& need) const;

    // Waits until `need` fits beside what the files converting hold, after the files that asked
    // before; fails at once when it could never fit (TooLarge, RunMemory or TempDisk), and as
    // Stopped once `abandon` turns true.
    std::variant<Reservation, Failure> Reserve(const Need& need, const std::atomic<bool>& abandon);
    // The same without waiting: none while files that asked before still wait, or while `need`
    // does not fit beside what is held.
    std::optional<Reservation> TryReserve(const Need& need);
    // Why `need` could never fit, even with no other file converting; none when it could.
    Failure NeverFits(const Need& need) const;

private:
    bool Fits(const Need& need) const;
    void GiveBack(const Need& need);

    Bounds m_bounds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Need m_held;
    std::list<const Need*> m_waiting;  // the files waiting, in the order they asked
};

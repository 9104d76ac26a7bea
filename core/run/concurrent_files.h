#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/run/run_budget.h"
#include "core/run/run_observer.h"

class FileConversion;

// What a file's conversion reads and writes, each named by its family: the path with a numbered
// frame's "-N" taken off ("a-0.jpg" and "a.jpg" are one family), since a multi-image source
// writes numbered files beside its output's name. A file with variants writes several outputs.
struct TouchedFiles {
    std::string input;
    std::vector<std::string> outputs;

    // True when a run of one file at a time could give a different result if the two went side by
    // side: one writes what the other reads or writes. Two readers never meet.
    bool Overlaps(const TouchedFiles& other) const;
};

TouchedFiles TouchedBy(const PlannedFile& file);

// The files of a run that are converting side by side, each on a thread of its own, at most
// `fileSlots` at a time. Only the thread that owns this object starts files and hears of them, in
// list order whatever order they finish in: a file's turn comes once every earlier file was
// settled; it is announced then (even while it still converts), and settled once its conversion
// has ended. A file converted ahead of its turn stays in its staging place until then, so the
// owner decides about its outputs as a run of one file at a time would. Each file converts with a
// share of the library's threads, the whole divided among the slots, so that files times library
// threads stays within the machine, and all of them share one RunBudget for their pixels. Objects are alive one at a time: a second one waits in its
// constructor until the first is gone, since two runs side by side would each share out the whole.
class ConcurrentFiles {
public:
    // Called when a file's turn comes, before it is settled: false stops the run there, and that
    // file and every later one are abandoned without a word.
    using Announce = std::function<bool(int index)>;
    // Called once an announced file's conversion has ended, with its conversion (null for a file
    // that ended before converting) and how it ended.
    using Settle = std::function<void(int index, FileConversion* conversion, FileResult result)>;

    ConcurrentFiles(int fileSlots, Announce announce, Settle settle);
    // Held: files start and convert, but none is announced or settled until Release gives the
    // calls, so that they may be started while the list they belong to is not yet complete.
    explicit ConcurrentFiles(int fileSlots);
    // Abandons the files not yet settled and waits for their threads.
    ~ConcurrentFiles();
    ConcurrentFiles(const ConcurrentFiles&) = delete;
    ConcurrentFiles& operator=(const ConcurrentFiles&) = delete;

    // One file per CPU this process may use (UsableCpus), and never more than there are files.
    static int SlotsFor(std::size_t fileCount);

    // Ends the hold: from now on files are announced and settled in their turn.
    void Release(Announce announce, Settle settle);

    // Waits until a slot is free and few enough converted files wait for their turn, settling the
    // files whose turn comes meanwhile. While held it waits for a free slot only: call it only
    // when not Full.
    void WaitForSlot();
    // True when as many files wait for their turn as may: while held, no other may start.
    bool Full() const;
    // True when a file still to be settled reads or writes what `next` would (see WaitForOverlap).
    bool Overlaps(const PlannedFile& next) const;
    // Waits until no file still to be settled reads or writes anything `next` would read, write
    // or test for existence, so that `next` sees the files the earlier ones leave, as in a run of
    // one file at a time.
    void WaitForOverlap(const PlannedFile& next);
    // Starts converting a file.
    void Start(int index, std::unique_ptr<FileConversion> conversion);
    // A file that ended before its conversion started; settled in its turn.
    void AddEnded(int index, FileResult result);
    // The file at `index`, not yet settled, ends with `result` instead: its conversion is
    // abandoned and nothing of it is put in place.
    void Replace(int index, FileResult result);
    // Waits for every file and settles all that are left.
    void WaitForAll();
    // Tells every file converting to give up as soon as the library lets it. Any thread may call it.
    void AbandonAll();
    // True once an announcement stopped the run; no file may be added then.
    bool Stopped() const { return m_stopped; }

private:
    struct Job {
        int index = 0;
        TouchedFiles touched;
        std::unique_ptr<FileConversion> conversion;
        std::thread thread;
        std::atomic<bool> abandon{false};
        bool announced = false;  // the owner's alone
        bool finished = false;
        FileResult result;
        std::optional<FileResult> replaced;  // settled in place of the conversion's result
    };

    void WaitUntil(const std::function<bool()>& ready);
    void SettleInTurn();
    void AbandonRest();
    std::size_t Converting() const;
    bool OverlapsLocked(const TouchedFiles& touched) const;

    std::unique_lock<std::mutex> m_runsTurn;  // held while this object lives: one run at a time
    int m_fileSlots;
    Announce m_announce;
    Settle m_settle;
    std::uint64_t m_libraryThreads;  // each file's share
    RunBudget m_budget;
    bool m_stopped = false;
    bool m_held = false;  // the owner's alone
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Job>> m_jobs;  // in list order; the front is settled first
};

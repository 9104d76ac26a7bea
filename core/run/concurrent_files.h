#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <magick/MagickCore.h>

#include "core/run/run_observer.h"

class FileConversion;

// What a file's conversion reads and writes, each named by its family: the path with a numbered
// frame's "-N" taken off ("a-0.jpg" and "a.jpg" are one family), since a multi-image source
// writes numbered files beside its output's name.
struct TouchedFiles {
    std::string input;
    std::string output;

    // True when a run of one file at a time could give a different result if the two went side by
    // side: one writes what the other reads or writes. Two readers never meet.
    bool Overlaps(const TouchedFiles& other) const;
};

TouchedFiles TouchedBy(const PlannedFile& file);

// The files of a run that are converting side by side, each on a thread of its own, at most
// `fileSlots` at a time. Only the thread that owns this object starts files and hears of their
// ends, and it hears of them in list order, whatever order they finish in. While it is alive, the
// library's own threads are shared out among the slots, so that files times library threads stays
// within the machine. Objects are alive one at a time: a second one waits in its constructor until
// the first is gone, since both would share out and restore the one process-wide limit. Nothing
// else of the library should run while one is created or destroyed.
class ConcurrentFiles {
public:
    // Called on the owner's thread, in list order, once per file added.
    using Report = std::function<void(int index, const FileResult& result)>;

    ConcurrentFiles(int fileSlots, Report report);
    // Waits for every file still converting; what has not been reported stays unreported.
    ~ConcurrentFiles();
    ConcurrentFiles(const ConcurrentFiles&) = delete;
    ConcurrentFiles& operator=(const ConcurrentFiles&) = delete;

    // One file per core, and never more than there are files.
    static int SlotsFor(std::size_t fileCount);

    // Waits until a slot is free, reporting the files that end meanwhile.
    void WaitForSlot();
    // Waits until no converting file reads or writes anything `next` would read, write or test for
    // existence, so that `next` sees the files the earlier ones leave, as in a run of one file at a
    // time.
    void WaitForOverlap(const PlannedFile& next);
    // Starts converting a file whose Begin said go on.
    void Start(int index, std::unique_ptr<FileConversion> conversion);
    // A file that ended before its conversion started; reported in its turn.
    void AddEnded(int index, FileResult result);
    // Waits for every file and reports all that are left.
    void WaitForAll();

private:
    struct Job {
        int index = 0;
        TouchedFiles touched;
        std::unique_ptr<FileConversion> conversion;
        std::thread thread;
        bool finished = false;
        FileResult result;
    };

    void WaitUntil(const std::function<bool()>& ready);
    void ReportFinished();
    std::size_t Converting() const;

    std::unique_lock<std::mutex> m_libraryShare;  // held from before the share until after the restore
    int m_fileSlots;
    Report m_report;
    MagickSizeType m_previousLibraryThreads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Job>> m_jobs;  // in list order; the front is reported first
};


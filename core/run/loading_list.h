#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

// A run's file list while a load still fills it: the load's thread adds the files in list order,
// the run's thread waits for them.
class LoadingList {
public:
    struct Entry {
        std::string path;
        std::string root;  // the folder the file keeps its path below; empty for none
    };

    // How many files the load reads at most; told before the first file.
    void Expect(std::size_t count);
    void Add(Entry entry);
    // The load has ended, whether its list is whole or it was stopped: no file follows.
    void End();

    // Waits until the file at `index` (from 0) is in, true, or the load ended before it, false.
    bool WaitFor(std::size_t index);
    // A file that WaitFor found in.
    Entry At(std::size_t index) const;
    std::size_t Expected() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_entries;
    std::size_t m_expected = 0;
    bool m_ended = false;
};

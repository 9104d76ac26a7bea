/*
 * Hands a growing list from the thread that fills it to the thread that works through it; one
 * mutex guards all state, and only Add and End wake a waiter.
 */
#include "core/run/loading_list.h"

void LoadingList::Expect(std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    m_expected = count;
}

void LoadingList::Add(Entry entry)
{
    {
        const std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    m_changed.notify_all();
}

void LoadingList::End()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool LoadingList::WaitFor(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return index < m_entries.size() || m_ended; });
    // Tested again because End also ends the wait: with three entries and the list ended, index 2
    // gives true and index 3 false.
    return index < m_entries.size();
}

LoadingList::Entry LoadingList::At(std::size_t index) const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.at(index);
}

std::size_t LoadingList::Expected() const
{
    const std::lock_guard lock(m_mutex);
    return m_expected;
}

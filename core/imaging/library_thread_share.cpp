/*
 * One mutex guards a count of holders and the limit saved for them. The first holder saves and
 * sets the limit, and the last restores it. Waiters sleep on the condition variable meanwhile.
 */
#include "core/imaging/library_thread_share.h"

#include <condition_variable>
#include <mutex>

#include <magick/MagickCore.h>

namespace {

struct Holders {
    std::mutex mutex;
    std::condition_variable released;
    int count = 0;
    std::uint64_t share = 0;  // the limit they hold, while count > 0
    std::uint64_t whole = 0;  // the limit before the first of them came, while count > 0
};

Holders& TheHolders()
{
    static Holders holders;
    return holders;
}

}  // namespace

LibraryThreadShare::LibraryThreadShare(std::uint64_t threads) : m_held(threads > 0)
{
    if (!m_held)
        return;
    Holders& holders = TheHolders();
    std::unique_lock lock(holders.mutex);
    // With 4 held, another 4 joins at once, while a 2 sleeps until the count is 0.
    holders.released.wait(lock, [&] { return holders.count == 0 || holders.share == threads; });
    if (holders.count++ > 0)
        return;
    // Must precede the write below, or the share itself would be restored later.
    holders.whole = GetMagickResourceLimit(ThreadResource);
    holders.share = threads;
    SetMagickResourceLimit(ThreadResource, threads);
}

LibraryThreadShare::~LibraryThreadShare()
{
    if (!m_held)
        return;
    Holders& holders = TheHolders();
    const std::lock_guard lock(holders.mutex);
    if (--holders.count > 0)
        return;
    SetMagickResourceLimit(ThreadResource, holders.whole);
    // Wakes all, since waiters of equal size can enter together.
    holders.released.notify_all();
}

std::uint64_t LibraryThreadShare::Whole()
{
    Holders& holders = TheHolders();
    const std::lock_guard lock(holders.mutex);
    return holders.count > 0 ? holders.whole : GetMagickResourceLimit(ThreadResource);
}

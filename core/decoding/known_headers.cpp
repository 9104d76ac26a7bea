/*
 * Keeps image headers in a mutex-guarded map keyed by file status: Remember fills it, Find copies
 * an entry out, and Take removes what it returns, so a second Take finds nothing.
 */
#include "core/decoding/known_headers.h"

namespace {

// Loads of files never converted would else keep their headers for the life of the program.
constexpr std::size_t kMaxKnown = 1 << 18;

}  // namespace

KnownHeaders::Identity KnownHeaders::IdentityOf(const struct stat& file)
{
    // The order must match Identity, whose four time fields share one type: swapped, they would
    // still compile.
    return {file.st_dev,          file.st_ino,           file.st_size,         file.st_mtim.tv_sec,
            file.st_mtim.tv_nsec, file.st_ctim.tv_sec,   file.st_ctim.tv_nsec};
}

void KnownHeaders::Remember(const struct stat& file, const ImageHeader& header)
{
    const std::lock_guard lock(m_mutex);
    // A full map is emptied whole, even when this header would only replace one already kept.
    if (m_headers.size() >= kMaxKnown)
        m_headers.clear();
    m_headers.insert_or_assign(IdentityOf(file), header);
}

std::optional<ImageHeader> KnownHeaders::Take(const struct stat& file)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_headers.find(IdentityOf(file));
    if (found == m_headers.end())
        return std::nullopt;
    // Moved out first, since the erase destroys the entry.
    ImageHeader header = std::move(found->second);
    m_headers.erase(found);
    return header;
}

std::optional<ImageHeader> KnownHeaders::Find(const struct stat& file) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_headers.find(IdentityOf(file));
    if (found == m_headers.end())
        return std::nullopt;
    // The returned copy is made before the lock is released.
    return found->second;
}

KnownHeaders& KnownHeaders::Shared()
{
    static KnownHeaders headers;
    return headers;
}

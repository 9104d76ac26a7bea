#include "core/files/entry_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum Column { kName = 0, kSize = 1, kModified = 2, kAttributes = 3 };

std::uint64_t PixelCount(const FileEntry& entry)
{
    return std::uint64_t{entry.nWidth} * entry.nHeight;
}

// The positions of `keys` in their stable order, one key each, taken once per row: comparing
// ready keys is far cheaper than reading the rows (or collating two names) again at every
// comparison. Reversing the operands for a descending order keeps equal rows in place either way.
template <typename Key>
std::vector<std::size_t> StableOrder(std::vector<Key> keys, bool ascending)
{
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto less = [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; };
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(b, a); });
    return order;
}

// Sorts the rows by one key each; each row is then moved once.
template <typename KeyOf>
void SortByKey(FileEntryArray& entries, bool ascending, KeyOf keyOf)
{
    std::vector<decltype(keyOf(entries[0]))> keys;
    keys.reserve(entries.Count());
    for (const FileEntry& entry : entries)
        keys.push_back(keyOf(entry));
    const std::vector<std::size_t> order = StableOrder(std::move(keys), ascending);
    FileEntryArray sorted;
    sorted.SetCount(order.size());
    for (std::size_t to = 0; to < order.size(); ++to)
        sorted[to] = std::move(entries[order[to]]);
    entries = std::move(sorted);
}

NameOrder ProbeNameOrder()
{
    // Without a collation library Qt silently ignores numeric mode (and may ignore the case
    // setting): only trust the natural order when it shows both traits.
    const NaturalOrder natural;
    const bool numeric = natural.Compare("file2.jpg", "file10.jpg") < 0;
    const bool caseless = natural.Compare("Beta", "alpha") > 0 && natural.Compare("a", "A") == 0;
    return numeric && caseless ? NameOrder::Natural : NameOrder::Bytes;
}

}  // namespace

NameOrder AvailableNameOrder()
{
    static const NameOrder order = ProbeNameOrder();
    return order;
}

EntryOrder::EntryOrder(int column, bool ascending, NameOrder names)
    : m_column(column), m_ascending(ascending), m_names(names)
{
}

std::vector<std::size_t> EntryOrder::NameOrderOf(const std::vector<std::string>& paths) const
{
    if (m_names == NameOrder::Bytes)
        return StableOrder(std::vector<std::string_view>(paths.begin(), paths.end()), m_ascending);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(paths.size());
    for (const std::string& path : paths)
        keys.push_back(m_natural.SortKey(path));
    return StableOrder(std::move(keys), m_ascending);
}

void EntryOrder::Sort(FileEntryArray& entries) const
{
    if (entries.IsEmpty())
        return;
    switch (m_column) {
    case kName:
        if (m_names == NameOrder::Natural)
            SortByKey(entries, m_ascending, [&](const FileEntry& e) { return m_natural.SortKey(e.szPath); });
        else  // the views are read only while the rows stand still
            SortByKey(entries, m_ascending, [](const FileEntry& e) { return std::string_view(e.szPath); });
        return;
    case kSize:
        SortByKey(entries, m_ascending, [](const FileEntry& e) { return e.nFileSize; });
        return;
    case kModified:
        SortByKey(entries, m_ascending, [](const FileEntry& e) { return e.tModified; });
        return;
    case kAttributes:
        SortByKey(entries, m_ascending, PixelCount);
        return;
    default:
        return;  // every row equal: the order stands
    }
}

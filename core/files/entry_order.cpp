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

// Sorts the rows by one key each, taken once per row: comparing ready keys is far cheaper than
// reading the rows (or collating two names) again at every comparison. Reversing the operands for
// a descending order keeps equal rows in place either way. Each row is then moved once.
template <typename KeyOf>
void SortByKey(FileEntryArray& entries, bool ascending, KeyOf keyOf)
{
    using Key = decltype(keyOf(entries[0]));
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(entries.Count());
    std::size_t row = 0;
    for (const FileEntry& entry : entries)
        keyed.emplace_back(keyOf(entry), row++);
    const auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), less);
    else
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(b, a); });
    FileEntryArray sorted;
    sorted.SetCount(keyed.size());
    for (std::size_t to = 0; to < keyed.size(); ++to)
        sorted[to] = std::move(entries[keyed[to].second]);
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

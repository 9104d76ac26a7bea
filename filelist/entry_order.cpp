#include "filelist/entry_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

enum Column { kName = 0, kSize = 1, kModified = 2, kAttributes = 3 };

template <typename T>
int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::uint64_t PixelCount(const FileEntry& entry)
{
    return std::uint64_t{entry.nWidth} * entry.nHeight;
}

// Puts the rows in the order of `permutation` (row i of the result is old row permutation[i]),
// moving each row once.
void Permute(FileEntryArray& entries, const std::vector<std::size_t>& permutation)
{
    FileEntryArray sorted;
    for (const std::size_t from : permutation)
        sorted.Add(std::move(entries[from]));
    entries = std::move(sorted);
}

// Sorts the rows by `ascendingLess` on row indices, reversed for a descending order: reversing the
// operands keeps equal rows in place either way.
template <typename Less>
void SortRows(FileEntryArray& entries, bool ascending, Less ascendingLess)
{
    std::vector<std::size_t> order(entries.GetSize());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (ascending)
        std::stable_sort(order.begin(), order.end(), ascendingLess);
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return ascendingLess(b, a); });
    Permute(entries, order);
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

int EntryOrder::CompareEntries(const FileEntry& a, const FileEntry& b) const
{
    return m_ascending ? CompareKeys(a, b) : CompareKeys(b, a);
}

int EntryOrder::CompareKeys(const FileEntry& a, const FileEntry& b) const
{
    switch (m_column) {
    case kName:
        if (m_names == NameOrder::Natural)
            return m_natural.Compare(a.szPath, b.szPath);
        // std::string compares its characters as unsigned bytes.
        return Sign(a.szPath.compare(b.szPath), 0);
    case kSize:
        return Sign(a.nFileSize, b.nFileSize);
    case kModified:
        return Sign(a.tModified, b.tModified);
    case kAttributes:
        return Sign(PixelCount(a), PixelCount(b));
    default:
        return 0;
    }
}

void EntryOrder::Sort(FileEntryArray& entries) const
{
    if (m_column == kName && m_names == NameOrder::Natural) {
        // Collation keys are made once per row: comparing keys is far cheaper than collating the
        // two names again at every comparison of the sort.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(entries.GetSize());
        for (const FileEntry& entry : entries)
            keys.push_back(m_natural.SortKey(entry.szPath));
        SortRows(entries, m_ascending, [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
        return;
    }
    SortRows(entries, m_ascending,
             [&](std::size_t a, std::size_t b) { return CompareKeys(entries[a], entries[b]) < 0; });
}

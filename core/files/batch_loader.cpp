#include "core/files/batch_loader.h"

#include <optional>
#include <utility>

#include "core/files/entry_order.h"
#include "core/files/loader.h"

namespace {

// The rows of a load in their sorted order while the reads come in the order the files were
// found: the window's first sort is by name, so each row's place is known from the paths alone,
// before anything is read. A row is listed once the reads of every path sorting before it are in.
class SortedRows {
public:
    SortedRows(std::vector<std::size_t> order, std::function<void(const FileEntry&)> listed)
        : m_order(std::move(order)), m_read(m_order.size()), m_known(m_order.size(), false), m_listed(std::move(listed))
    {
    }

    void Read(std::size_t index, std::optional<FileEntry> row)
    {
        m_read[index] = std::move(row);
        m_known[index] = true;
        for (; m_next < m_order.size() && m_known[m_order[m_next]]; ++m_next) {
            std::optional<FileEntry>& next = m_read[m_order[m_next]];
            if (!next)
                continue;
            m_rows.Add(std::move(*next));
            next.reset();
            if (m_listed)
                m_listed(m_rows[m_rows.Count() - 1]);
        }
    }

    FileEntryArray Take() { return std::move(m_rows); }

private:
    std::vector<std::size_t> m_order;  // path positions in sorted order
    std::vector<std::optional<FileEntry>> m_read;  // by path position, until listed
    std::vector<bool> m_known;
    std::size_t m_next = 0;  // in m_order
    std::function<void(const FileEntry&)> m_listed;
    FileEntryArray m_rows;
};

}  // namespace

FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report, std::stop_token stop,
                                 const QLocale& locale, const WalkSkips& skips, const BatchListing& listing)
{
    const std::size_t given = paths.size();
    PathRoots roots;
    ExpandFolders(paths, skips, &roots);
    if (listing.reading)
        listing.reading(paths.size());
    // The window's first sort, by name ascending: the same order and the same fallback to byte
    // order where this system cannot collate naturally.
    SortedRows rows(EntryOrder(0, true).NameOrderOf(paths), listing.listed);
    const EntryReads reads{[](std::size_t) {},
                           [&](std::size_t i, std::optional<FileEntry> row, const std::string& whyNot) {
                               if (row && i >= given)
                                   row->szRoot = roots[paths[i]];
                               if (!row)
                                   ReportLeftOut(report, paths[i], whyNot, i < given);
                               rows.Read(i, std::move(row));
                           }};
    if (!ReadFileEntries(paths, locale, reads, stop))
        return {};
    return rows.Take();
}

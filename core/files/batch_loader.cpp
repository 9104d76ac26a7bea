#include "core/files/batch_loader.h"

#include "core/files/entry_order.h"
#include "core/files/loader.h"

FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report, std::stop_token stop,
                                 const QLocale& locale)
{
    const std::size_t given = paths.size();
    ExpandFolders(paths);
    FileEntryArray rows;
    const EntryReads reads{[](std::size_t) {},
                           [&](std::size_t i, std::optional<FileEntry> row, const std::string& whyNot) {
                               if (row)
                                   rows.Add(std::move(*row));
                               else
                                   ReportLeftOut(report, paths[i], whyNot, i < given);
                           }};
    if (!ReadFileEntries(paths, locale, reads, stop))
        return {};
    // The window's first sort, by name ascending: the same order and the same fallback to byte
    // order where this system cannot collate naturally.
    EntryOrder(0, true).Sort(rows);
    return rows;
}

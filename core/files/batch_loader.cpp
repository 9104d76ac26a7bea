/*
 * Turns the paths of a headless batch into name-sorted rows. ReadFileEntries answers for each
 * expanded path with a row, which is kept, or a reason, which goes to the caller's report. Sorting
 * waits until every path has been read.
 */
#include "core/files/batch_loader.h"

#include <sys/stat.h>

#include "core/files/entry_order.h"
#include "core/files/loader.h"

namespace {

enum class PathKind { Missing, Folder, Other };

PathKind KindOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return PathKind::Missing;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

void ReportLeftOut(const LeftOutReport& report, const std::string& path, std::string_view reason, bool given)
{
    if (!report)
        return;
    switch (KindOf(path)) {
    // Expanded folders stay in the path list and are refused like files, so their refusals are
    // dropped here.
    case PathKind::Folder:
        return;
    // Names are checked before the disk, so a missing notes.txt arrives as an unsupported type;
    // this reason replaces that one.
    case PathKind::Missing:
        report(path, "no such file", given);
        return;
    case PathKind::Other:
        report(path, reason, given);
        return;
    }
}

}  // namespace

FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report, std::stop_token stop,
                                 const QLocale& locale)
{
    // Taken before ExpandFolders appends its finds: with 2 paths given and 3 found, indices 0 and
    // 1 count as given, 2 to 4 do not.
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

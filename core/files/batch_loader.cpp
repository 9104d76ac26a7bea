#include "core/files/batch_loader.h"

#include <sys/stat.h>

#include "core/files/loader.h"
#include "core/files/entry_order.h"

namespace {

enum class PathKind { Missing, Folder, Other };

PathKind KindOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return PathKind::Missing;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

void ReportLeftOut(const LeftOutReport& report, const std::string& path, std::string_view reason)
{
    if (!report)
        return;
    switch (KindOf(path)) {
    case PathKind::Folder:
        return;
    case PathKind::Missing:
        report(path, "no such file");
        return;
    case PathKind::Other:
        report(path, reason);
        return;
    }
}

}  // namespace

FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report, const QLocale& locale)
{
    ExpandFolders(paths);
    FileEntryArray rows;
    for (const std::string& path : paths) {
        if (!HasSupportedExtension(path)) {
            ReportLeftOut(report, path, "not a supported image type");
            continue;
        }
        std::string whyNot;
        if (std::optional<FileEntry> row = ReadFileEntry(path, locale, &whyNot))
            rows.Add(std::move(*row));
        else
            ReportLeftOut(report, path, whyNot);
    }
    // The window's first sort, by name ascending: the same order and the same fallback to byte
    // order where this system cannot collate naturally.
    EntryOrder(0, true).Sort(rows);
    return rows;
}

#include "core/files/batch_loader.h"

#include <algorithm>
#include <numeric>

#include <sys/stat.h>

#include "core/files/loader.h"
#include "core/files/natural_order.h"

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

FileEntryArray SortedByName(FileEntryArray rows)
{
    const NaturalOrder order;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.GetSize());
    for (const FileEntry& row : rows)
        keys.push_back(order.SortKey(row.szPath));
    std::vector<std::size_t> sequence(rows.GetSize());
    std::iota(sequence.begin(), sequence.end(), std::size_t{0});
    std::stable_sort(sequence.begin(), sequence.end(), [&](std::size_t a, std::size_t b) {
        const int byName = keys[a].compare(keys[b]);
        return byName != 0 ? byName < 0 : rows[a].szPath < rows[b].szPath;
    });
    FileEntryArray sorted;
    for (const std::size_t index : sequence)
        sorted.Add(std::move(rows[index]));
    return sorted;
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
        if (std::optional<FileEntry> row = ReadFileEntry(path, locale))
            rows.Add(std::move(*row));
        else
            ReportLeftOut(report, path, "not readable as an image");
    }
    return SortedByName(std::move(rows));
}

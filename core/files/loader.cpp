#include "core/files/loader.h"

#include <deque>
#include <iterator>
#include <unordered_map>

#include <sys/stat.h>

#include <QString>

#include "core/decoding/decoder_pool.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/source_file.h"
#include "core/files/entry_texts.h"
#include "core/files/folder_walk.h"
#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"
#include "core/platform/text_case.h"
#include "core/resources/string_table.h"

namespace {

const std::string& LowerFilterText()
{
    static const std::string text = text_case::LowerAscii(LoadStringUtf8(IDS_OPEN_FILTER).toStdString());
    return text;
}

// Two paths are the same listed file when their folds are equal; a name that is not UTF-8 is
// folded by ASCII letters only, so its key cannot meet a UTF-8 key.
std::string CaseKey(const std::string& path)
{
    return text_case::Fold(path);
}

}  // namespace

void ExpandFolders(std::vector<std::string>& paths)
{
    FolderWalk walk;
    for (const std::string& path : paths)
        walk.Add(path);
    std::vector<std::string> met = walk.Take();
    paths.insert(paths.end(), std::make_move_iterator(met.begin()), std::make_move_iterator(met.end()));
}

std::string GetFileExtension(std::string_view path)
{
    return path_text::Extension(path);
}

bool HasSupportedExtension(std::string_view path)
{
    const std::string extension = GetFileExtension(path);
    return !extension.empty() && LowerFilterText().find(text_case::LowerAscii(extension)) != std::string::npos;
}

void ExpandAndFilterPaths(std::vector<std::string>& paths)
{
    ExpandFolders(paths);
    std::erase_if(paths, [](const std::string& path) { return !NameRefusal(path).empty(); });
}

std::string_view NameRefusal(std::string_view path)
{
    if (IsStagingName(path_text::FileName(path)))
        return "a temporary file of a run";
    if (!HasSupportedExtension(path))
        return "not a supported image type";
    return {};
}

void RemoveListedPaths(std::vector<std::string>& paths, const FileEntryArray& existing)
{
    if (paths.empty() || existing.IsEmpty())
        return;
    // Positions of each key among the new paths, first first: a listed row takes the front one.
    // This gives the row-by-row search's result in time linear in both counts.
    std::unordered_map<std::string, std::deque<std::size_t>> positions;
    for (std::size_t i = 0; i < paths.size(); ++i)
        positions[CaseKey(paths[i])].push_back(i);
    std::vector<bool> listed(paths.size(), false);
    for (const FileEntry& entry : existing) {
        const auto found = positions.find(CaseKey(entry.szPath));
        if (found == positions.end() || found->second.empty())
            continue;
        listed[found->second.front()] = true;
        found->second.pop_front();
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < paths.size(); ++read) {
        if (listed[read])
            continue;
        if (write != read)
            paths[write] = std::move(paths[read]);
        ++write;
    }
    paths.resize(write);
}

std::optional<FileEntry> ReadFileEntry(const std::string& path, const QLocale& locale, std::string* whyNot)
{
    const auto refuse = [whyNot](std::string reason) {
        if (whyNot)
            *whyNot = std::move(reason);
        return std::nullopt;
    };
    // Only regular files can be pictures; opening a named pipe or a device to probe it could
    // block the loader for good.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return refuse("no such file");
    if (!S_ISREG(status.st_mode))
        return refuse("not a regular file");
    const SourceFile source(path);
    if (source.Name().empty())
        return refuse(source.Failure());
    const HeaderResult read = DecoderPool::Shared().Acquire()->ReadHeader(source);
    if (!read.header)
        return refuse(IsUsefulLibraryText(read.failure) ? read.failure : "not readable as an image");
    FileEntry entry;
    entry.szPath = path;
    entry.nFileSize = static_cast<std::uint64_t>(status.st_size);
    entry.tModified = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    entry.szModifiedText = FormatModifiedText(entry.tModified, locale);
    entry.szSizeText = FormatSizeText(entry.nFileSize, locale);
    entry.nWidth = static_cast<std::uint32_t>(read.header->width);
    entry.nHeight = static_cast<std::uint32_t>(read.header->height);
    entry.szInfoText = FormatInfoText(entry.nWidth, entry.nHeight, read.header->format.c_str());
    return entry;
}

FileEntryArray LoadFilesThreadProc(LoadFilesJob job, LoadObserver& observer, std::stop_token stop)
{
    ExpandAndFilterPaths(job.paths);
    RemoveListedPaths(job.paths, job.existing);
    const std::size_t count = job.paths.size();
    observer.FileCount(count);
    FileEntryArray result;
    for (std::size_t i = 0; i < count; ++i) {
        // One look per file: a stop lands between files, and drops this run's rows.
        if (stop.stop_requested())
            return {};
        const std::string& path = job.paths[i];
        observer.FileStarted(path, i);
        if (std::optional<FileEntry> entry = ReadFileEntry(path, job.locale))
            result.Add(std::move(*entry));
    }
    return result;
}

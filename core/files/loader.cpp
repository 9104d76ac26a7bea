#include "core/files/loader.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

#include <QString>

#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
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

void ExpandAndFilterPaths(std::vector<std::string>& paths, const NameRefused& refused)
{
    ExpandFolders(paths);
    std::erase_if(paths, [&refused](const std::string& path) {
        const std::string_view refusal = NameRefusal(path);
        if (refusal.empty())
            return false;
        if (refused)
            refused(path, refusal);
        return true;
    });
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

namespace {

// Files whose headers go to the decoder together; a stop waits for at most one batch's opening.
constexpr std::size_t kHeaderBatch = 32;

// A file opened for its header read, or why it is not read.
struct OpenedFile {
    struct stat status {};
    std::unique_ptr<SourceFile> source;  // null when refused
    std::string refusal;
};

OpenedFile OpenForHeader(const std::string& path)
{
    OpenedFile file;
    // Only regular files can be pictures; opening a named pipe or a device to probe it could
    // block the loader for good.
    if (::stat(path.c_str(), &file.status) != 0)
        file.refusal = "no such file";
    else if (!S_ISREG(file.status.st_mode))
        file.refusal = "not a regular file";
    else
        file.source = std::make_unique<SourceFile>(path);
    if (file.source && file.source->Name().empty()) {
        file.refusal = FailureText(file.source->Failure());
        file.source.reset();
    }
    return file;
}

std::optional<FileEntry> EntryOf(const std::string& path, const struct stat& status, const HeaderResult& read,
                                 const QLocale& locale, std::string& whyNot)
{
    if (!read.header) {
        // The loader's own words where the library said nothing of the file.
        const bool silent = read.failure.kind == FailureKind::Unreadable && read.failure.text.empty();
        whyNot = silent ? "not readable as an image" : FailureText(read.failure);
        return std::nullopt;
    }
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

// One batch of ReadFileEntries: the files refused before reading are reported in their places
// between the header reads.
class EntryBatch {
public:
    EntryBatch(const std::vector<std::string>& paths, std::size_t begin, std::size_t end, const QLocale& locale,
               const EntryReads& reads, std::stop_token stop)
        : m_paths(paths), m_begin(begin), m_next(begin), m_locale(locale), m_reads(reads), m_stop(std::move(stop))
    {
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view refusal = NameRefusal(paths[i]);
            m_files.push_back(refusal.empty() ? OpenForHeader(paths[i]) : OpenedFile{{}, nullptr, std::string(refusal)});
            if (m_files.back().source) {
                m_sources.push_back(m_files.back().source.get());
                m_sourceAt.push_back(i);
            }
        }
    }

    // False when a stop landed.
    bool Read(ImageDecoder& decoder, const std::atomic<bool>& abandon)
    {
        const HeaderReads headers{
            [this](std::size_t k) { StartThrough(m_sourceAt[k]); },
            [this](std::size_t k, HeaderResult result) {
                if (m_stop.stop_requested())
                    return;
                const std::size_t i = m_sourceAt[k];
                std::string whyNot;
                std::optional<FileEntry> row = EntryOf(m_paths[i], File(i).status, result, m_locale, whyNot);
                m_reads.done(i, std::move(row), whyNot);
            }};
        decoder.ReadHeaders(m_sources, headers, abandon);
        return StartThrough(m_begin + m_files.size() - 1);
    }

private:
    OpenedFile& File(std::size_t i) { return m_files[i - m_begin]; }

    // Starts each file up to `last`, reporting at once those refused before reading; false once a
    // stop is requested.
    bool StartThrough(std::size_t last)
    {
        for (; m_next <= last; ++m_next) {
            if (m_stop.stop_requested())
                return false;
            m_reads.started(m_next);
            if (!File(m_next).source)
                m_reads.done(m_next, std::nullopt, File(m_next).refusal);
        }
        return !m_stop.stop_requested();
    }

    const std::vector<std::string>& m_paths;
    std::size_t m_begin;
    std::size_t m_next;  // the first file not yet started
    const QLocale& m_locale;
    const EntryReads& m_reads;
    std::stop_token m_stop;
    std::vector<OpenedFile> m_files;
    std::vector<const SourceFile*> m_sources;
    std::vector<std::size_t> m_sourceAt;  // each source's index among the paths
};

}  // namespace

std::optional<FileEntry> ReadFileEntry(const std::string& path, const QLocale& locale, std::string* whyNot)
{
    const OpenedFile file = OpenForHeader(path);
    std::string reason = file.refusal;
    std::optional<FileEntry> entry;
    if (file.source)
        entry = EntryOf(path, file.status, DecoderPool::Shared().Acquire()->ReadHeader(*file.source), locale, reason);
    if (whyNot && !entry)
        *whyNot = std::move(reason);
    return entry;
}

bool ReadFileEntries(const std::vector<std::string>& paths, const QLocale& locale, const EntryReads& reads,
                     std::stop_token stop)
{
    std::atomic<bool> abandon{false};
    const std::stop_callback onStop(stop, [&abandon] { abandon = true; });
    const DecoderPool::Lease decoder = DecoderPool::Shared().Acquire();
    for (std::size_t begin = 0; begin < paths.size(); begin += kHeaderBatch) {
        if (stop.stop_requested())
            return false;
        EntryBatch batch(paths, begin, std::min(paths.size(), begin + kHeaderBatch), locale, reads, stop);
        if (!batch.Read(*decoder, abandon))
            return false;
    }
    return !stop.stop_requested();
}

FileEntryArray LoadFilesThreadProc(LoadFilesJob job, LoadObserver& observer, std::stop_token stop,
                                   const LeftOutReport& report)
{
    // A path both given and met in a given folder counts as given: it is named either way.
    const std::unordered_set<std::string> given(job.paths.begin(), job.paths.end());
    ExpandAndFilterPaths(job.paths, [&](const std::string& path, std::string_view refusal) {
        ReportLeftOut(report, path, refusal, given.contains(path));
    });
    RemoveListedPaths(job.paths, job.existing);
    const std::size_t count = job.paths.size();
    observer.FileCount(count);
    FileEntryArray result;
    const EntryReads reads{[&](std::size_t i) { observer.FileStarted(job.paths[i], i); },
                           [&](std::size_t i, std::optional<FileEntry> row, const std::string& whyNot) {
                               if (row)
                                   result.Add(std::move(*row));
                               else
                                   ReportLeftOut(report, job.paths[i], whyNot, given.contains(job.paths[i]));
                           }};
    // A stop drops this run's rows.
    if (!ReadFileEntries(job.paths, job.locale, reads, stop))
        return {};
    return result;
}

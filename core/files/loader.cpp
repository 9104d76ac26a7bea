#include "core/files/loader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

#include <QString>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/known_headers.h"
#include "core/failures/failure_text.h"
#include "core/imaging/source_file.h"
#include "core/files/entry_texts.h"
#include "core/files/folder_walk.h"
#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"
#include "core/platform/text_case.h"
#include "core/platform/usable_cpus.h"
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

void ExpandFolders(std::vector<std::string>& paths, const WalkSkips& skips, PathRoots* roots)
{
    FolderWalk walk(skips);
    for (const std::string& path : paths)
        walk.Add(path);
    for (WalkedPath& met : walk.Take()) {
        if (roots)
            roots->try_emplace(met.path, std::move(met.root));
        paths.push_back(std::move(met.path));
    }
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

void ExpandAndFilterPaths(std::vector<std::string>& paths, const NameRefused& refused, const WalkSkips& skips,
                          PathRoots* roots)
{
    ExpandFolders(paths, skips, roots);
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

// The most files a reader hands its decoder at once; a stop waits for at most one such opening.
constexpr std::size_t kHeaderBatch = 32;

// A file as its header read left it: refused before reading, or read.
struct FileRead {
    struct stat status {};
    std::string refusal;
    std::optional<HeaderResult> result;  // none when refused
};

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
    if (file.source && file.source->Failure()) {
        file.refusal = FailureText(file.source->Failure());
        file.source.reset();
    }
    return file;
}

// The header of an opened file, kept for the file's conversion.
HeaderResult ReadAndRemember(ImageDecoder& decoder, const SourceFile& source)
{
    HeaderResult read = decoder.ReadHeader(source);
    if (read.header)
        KnownHeaders::Shared().Remember(source.Status(), *read.header);
    return read;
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

// Opens the files of `paths` from `begin` to `end` and reads their headers with `decoder`.
std::vector<FileRead> ReadBatch(const std::vector<std::string>& paths, std::size_t begin, std::size_t end,
                                ImageDecoder& decoder, const std::atomic<bool>& abandon)
{
    std::vector<FileRead> reads(end - begin);
    std::vector<OpenedFile> opened;
    std::vector<const SourceFile*> sources;
    std::vector<std::size_t> sourceAt;  // each source's place in the batch
    for (std::size_t k = 0; k < reads.size(); ++k) {
        const std::string_view refusal = NameRefusal(paths[begin + k]);
        opened.push_back(refusal.empty() ? OpenForHeader(paths[begin + k]) : OpenedFile{{}, nullptr, std::string(refusal)});
        reads[k].status = opened.back().status;
        reads[k].refusal = opened.back().refusal;
        if (opened.back().source) {
            sources.push_back(opened.back().source.get());
            sourceAt.push_back(k);
        }
    }
    const HeaderReads headers{[](std::size_t) {}, [&](std::size_t s, HeaderResult result) {
                                  if (result.header)
                                      KnownHeaders::Shared().Remember(sources[s]->Status(), *result.header);
                                  reads[sourceAt[s]].result = std::move(result);
                              }};
    decoder.ReadHeaders(sources, headers, abandon);
    // A source the decoder gave no result (it was abandoned) counts as unreadable.
    for (const std::size_t k : sourceAt)
        if (!reads[k].result)
            reads[k].result = HeaderResult{};
    return reads;
}

// Reads the headers of a list of files side by side, on a few threads with a decoder each, batch
// after batch as each thread is free; the caller takes the batches in list order. A stop ends the
// reads as soon as the decoders let go.
class SideBySideReads {
public:
    SideBySideReads(const std::vector<std::string>& paths, std::stop_token stop)
        : m_paths(paths), m_stop(std::move(stop)), m_onStop(m_stop, [this] { Abandon(); })
    {
        const std::size_t readers = std::max(2, UsableCpus());
        m_batchSize = std::clamp<std::size_t>(paths.size() / (4 * readers), 1, kHeaderBatch);
        m_batches.resize((paths.size() + m_batchSize - 1) / m_batchSize);
        for (std::size_t r = 0; r < std::min(readers, m_batches.size()); ++r)
            m_readers.emplace_back([this] { ReadAll(); });
    }

    ~SideBySideReads()
    {
        Abandon();
        for (std::thread& reader : m_readers)
            reader.join();
    }

    SideBySideReads(const SideBySideReads&) = delete;
    SideBySideReads& operator=(const SideBySideReads&) = delete;

    // The read of the file at `index` once it is in; null once a stop landed.
    const FileRead* Wait(std::size_t index)
    {
        const std::size_t batch = index / m_batchSize;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches[batch].has_value() || m_abandon; });
        if (m_error)
            std::rethrow_exception(m_error);
        return m_abandon ? nullptr : &(*m_batches[batch])[index - batch * m_batchSize];
    }

private:
    void Abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_abandon = true;
        m_changed.notify_all();
    }

    // What a reader could not carry on with (no decoder to be had) goes to the caller.
    void ReadAll()
    {
        try {
            ReadBatches();
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
            m_abandon = true;
            m_changed.notify_all();
        }
    }

    void ReadBatches()
    {
        const DecoderPool::Lease decoder = DecoderPool::Shared().Acquire();
        for (std::size_t batch = m_next++; batch < m_batches.size() && !m_abandon; batch = m_next++) {
            const std::size_t begin = batch * m_batchSize;
            std::vector<FileRead> reads =
                ReadBatch(m_paths, begin, std::min(m_paths.size(), begin + m_batchSize), *decoder, m_abandon);
            const std::lock_guard lock(m_mutex);
            m_batches[batch] = std::move(reads);
            m_changed.notify_all();
        }
    }

    const std::vector<std::string>& m_paths;
    std::size_t m_batchSize = 1;
    std::vector<std::optional<std::vector<FileRead>>> m_batches;  // by batch, once read
    std::atomic<std::size_t> m_next{0};                         // the first batch no reader took
    std::atomic<bool> m_abandon{false};
    std::exception_ptr m_error;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::stop_token m_stop;
    std::stop_callback<std::function<void()>> m_onStop;
    std::vector<std::thread> m_readers;
};

}  // namespace

namespace {

// A file given as it stands has no root, even where a given folder also holds it.
FileEntry WithRoot(FileEntry row, const PathRoots& roots, const std::unordered_set<std::string>& given)
{
    if (const auto found = roots.find(row.szPath); found != roots.end() && !given.contains(row.szPath))
        row.szRoot = found->second;
    return row;
}

}  // namespace

std::optional<FileEntry> ReadFileEntry(const std::string& path, const QLocale& locale, std::string* whyNot)
{
    const OpenedFile file = OpenForHeader(path);
    std::string reason = file.refusal;
    std::optional<FileEntry> entry;
    if (file.source)
        entry = EntryOf(path, file.status, ReadAndRemember(*DecoderPool::Shared().Acquire(), *file.source), locale,
                        reason);
    if (whyNot && !entry)
        *whyNot = std::move(reason);
    return entry;
}

bool ReadFileEntries(const std::vector<std::string>& paths, const QLocale& locale, const EntryReads& reads,
                     std::stop_token stop)
{
    SideBySideReads headers(paths, stop);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (stop.stop_requested())
            return false;
        reads.started(i);
        const FileRead* file = headers.Wait(i);
        if (!file)
            return false;
        std::string whyNot = file->refusal;
        std::optional<FileEntry> row =
            file->result ? EntryOf(paths[i], file->status, *file->result, locale, whyNot) : std::nullopt;
        reads.done(i, std::move(row), whyNot);
    }
    return !stop.stop_requested();
}

FileEntryArray LoadFilesThreadProc(LoadFilesJob job, LoadObserver& observer, std::stop_token stop,
                                   const LeftOutReport& report)
{
    // A path both given and met in a given folder counts as given: it is named either way.
    const std::unordered_set<std::string> given(job.paths.begin(), job.paths.end());
    PathRoots roots;
    ExpandAndFilterPaths(
        job.paths,
        [&](const std::string& path, std::string_view refusal) { ReportLeftOut(report, path, refusal, given.contains(path)); },
        job.skips, &roots);
    RemoveListedPaths(job.paths, job.existing);
    const std::size_t count = job.paths.size();
    observer.FileCount(count);
    FileEntryArray result;
    const EntryReads reads{[&](std::size_t i) { observer.FileStarted(job.paths[i], i); },
                           [&](std::size_t i, std::optional<FileEntry> row, const std::string& whyNot) {
                               if (row)
                                   result.Add(WithRoot(std::move(*row), roots, given));
                               else
                                   ReportLeftOut(report, job.paths[i], whyNot, given.contains(job.paths[i]));
                           }};
    // A stop drops this run's rows.
    if (!ReadFileEntries(job.paths, job.locale, reads, stop))
        return {};
    return result;
}

/*
 * Finds a time for each file of a list, from its EXIF date or else its modification time, and
 * hands the times to PrepareJob when the names need them. Reader threads share one DateReads and
 * claim batches of 32 files from its counter, each filling its own slots of one vector of
 * FileDate. Only after the readers are joined is a kept error rethrown, or the slots turned into
 * capture times by TimeOf, in list order.
 */
#include "core/run/capture_times.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/decoding/decoder_pool.h"
#include "core/decoding/known_headers.h"
#include "core/imaging/source_file.h"
#include "core/naming/output_naming.h"
#include "core/platform/usable_cpus.h"

namespace {

// Sources open at once for one decoder: few, as every one holds a descriptor.
constexpr std::size_t kBatch = 32;

// What one file gave: its status where it opened, and its EXIF date where a header said.
struct FileDate {
    // Empty when the file did not open, which leaves TimeOf nothing to fall back on.
    std::optional<struct stat> status;
    std::optional<std::string> exif;
};

class DateReads {
public:
    DateReads(const std::vector<std::string>& files, std::vector<FileDate>& dates)
        : m_files(files), m_dates(dates)
    {
    }

    // Reads batch after batch until none is left; what stops a reader goes to the caller. A decoder
    // is borrowed only once a batch has a file whose date no kept header brings.
    void ReadAll(const std::atomic<bool>& abandon)
    {
        try {
            std::optional<DecoderPool::Lease> decoder;
            // With 70 files the batches begin at 0, 32 and 64, the last one ending at 70; a claim
            // of 96 ends the loop.
            for (std::size_t begin = m_next.fetch_add(kBatch); begin < m_files.size() && !abandon;
                 begin = m_next.fetch_add(kBatch))
                ReadBatch(decoder, begin, std::min(m_files.size(), begin + kBatch), abandon);
        } catch (...) {
            // An exception leaving a thread would end the program, so the first one is kept for
            // RethrowAny; the other readers carry on.
            const std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
        }
    }

    void RethrowAny() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    // Each file's date belongs to the one reader of its batch.
    void ReadBatch(std::optional<DecoderPool::Lease>& decoder, std::size_t begin, std::size_t end,
                   const std::atomic<bool>& abandon)
    {
        std::vector<std::unique_ptr<SourceFile>> opened;
        std::vector<const SourceFile*> unread;
        std::vector<std::size_t> unreadAt;
        for (std::size_t i = begin; i < end; ++i) {
            auto source = std::make_unique<SourceFile>(m_files[i]);
            if (source->Failure())
                continue;
            m_dates[i].status = source->Status();
            const std::optional<ImageHeader> known = KnownHeaders::Shared().Find(source->Status());
            // A kept header without a date does not settle the file: it is read now, with
            // captureDates set.
            if (known && known->captured) {
                m_dates[i].exif = known->captured;
                continue;
            }
            unread.push_back(source.get());
            // Position s in unread is list index unreadAt[s]: if file 32 is known and 33 is not, s
            // 0 stands for 33.
            unreadAt.push_back(i);
            // Keeps the source alive through ReadHeaders, which gets plain pointers.
            opened.push_back(std::move(source));
        }
        HeaderReads reads{[](std::size_t) {}, [&](std::size_t s, HeaderResult result) {
                              if (!result.header)
                                  return;
                              KnownHeaders::Shared().Remember(unread[s]->Status(), *result.header);
                              m_dates[unreadAt[s]].exif = result.header->captured;
                          }};
        reads.captureDates = true;
        if (unread.empty())
            return;
        if (!decoder)
            decoder.emplace(DecoderPool::Shared().Acquire());
        (*decoder)->ReadHeaders(unread, reads, abandon);
    }

    const std::vector<std::string>& m_files;
    std::vector<FileDate>& m_dates;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

std::optional<CaptureTime> TimeOf(const FileDate& date, bool utc)
{
    // A date that does not parse counts as none, and the modification time is used; utc affects
    // only that fallback.
    if (date.exif)
        if (const std::optional<CaptureTime> taken = ParseCaptureTime(*date.exif))
            return taken;
    if (!date.status)
        return std::nullopt;
    return CaptureTimeAt(date.status->st_mtim.tv_sec, utc);
}

}  // namespace

std::vector<std::optional<CaptureTime>> ReadCaptureTimes(const std::vector<std::string>& files, bool utc,
                                                         std::stop_token stop)
{
    std::vector<FileDate> dates(files.size());
    std::atomic<bool> abandon{false};
    {
        // Leaving the block ends this callback, so abandon no longer changes and the loop below
        // treats every file alike.
        const std::stop_callback onStop(stop, [&abandon] { abandon = true; });
        DateReads reads(files, dates);
        // 100 files make (100 + 31) / 32 = 4 batches, so at most 4 readers; an empty list gives 0
        // and starts none.
        const std::size_t readers =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(2, UsableCpus())), (files.size() + kBatch - 1) / kBatch);
        std::vector<std::jthread> threads;
        for (std::size_t r = 0; r < readers; ++r)
            threads.emplace_back([&reads, &abandon] { reads.ReadAll(abandon); });
        // Joins the readers, so m_error and dates can be read without a lock once nobody writes
        // them.
        threads.clear();
        reads.RethrowAny();
    }
    std::vector<std::optional<CaptureTime>> times;
    times.reserve(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i)
        times.push_back(abandon ? std::nullopt : TimeOf(dates[i], utc));
    return times;
}

RunJob PrepareDatedJob(const ProjectConfig& record, const std::vector<std::string>& files, const OutputOptions& options,
                       const std::vector<std::string>& roots, bool utc, std::time_t now)
{
    if (!NamesNeedCaptureTimes(record, options))
        return PrepareJob(record, files, options, roots, now);
    return PrepareJob(record, files, options, roots, now, ReadCaptureTimes(files, utc));
}

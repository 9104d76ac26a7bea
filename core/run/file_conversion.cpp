#include "core/run/file_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <variant>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoder_pool.h"
#include "core/decoding/known_headers.h"
#include "core/decoding/picture_limits.h"
#include "core/decoding/shared_decode.h"
#include "core/imaging/library_text.h"
#include "core/imaging/literal_image_path.h"
#include "core/imaging/output_coder.h"
#include "core/imaging/source_file.h"
#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/frame_limits.h"
#include "core/run/free_names.h"
#include "core/run/output_folders.h"
#include "core/run/overwrite_rules.h"
#include "core/run/result_placement.h"
#include "core/run/run_budget.h"
#include "core/run/run_claims.h"
#include "core/run/staged_output.h"

namespace {

FileResult Ended(FileOutcome outcome, Failure failure)
{
    return {outcome, std::move(failure), {}, {}};
}

FileResult Failed(Failure failure)
{
    return Ended(FileOutcome::Failed, std::move(failure));
}

FileResult Failed(FailureKind kind)
{
    return Failed(Failure{.kind = kind});
}

constexpr int kPlaceAttempts = 3;

// The library says no more than "unable to write file" when the disk fills up, and its later
// calls may have replaced the system's error by then: a disk with less than this left after a
// failed write is taken for full.
constexpr unsigned long long kNearlyFullBytes = 64 * 1024;

// The bytes free to us on the disk of `folder`; none when it cannot be told.
std::optional<unsigned long long> FreeBytes(const std::string& folder)
{
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) != 0)
        return std::nullopt;
    // Widened before multiplying so that the product cannot overflow a narrower type. Ten free
    // blocks of 4096 bytes give 40960, which NearlyFull takes for full.
    return static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
}

bool NearlyFull(const std::string& folder)
{
    const std::optional<unsigned long long> free = FreeBytes(folder);
    // When the free space cannot be told, the disk is not taken for full, so the failure keeps its
    // own reason and the run goes on.
    return free && *free < kNearlyFullBytes;
}

// `results` put under `names` (one for each) instead of the names they were staged for.
std::vector<StagedOutput::Result> Retargeted(std::vector<StagedOutput::Result> results,
                                            const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < results.size() && i < names.size(); ++i)
        results[i].target = names[i];
    return results;
}

// Puts back in staging what a result placed before a name it needs turned out to be taken.
void Undo(const std::vector<StagedOutput::Result>& placed)
{
    for (const StagedOutput::Result& result : placed)
        rename(result.target.c_str(), result.staged.c_str());
}

// The header the load read of this very file, else one read now.
HeaderResult HeaderOf(const SourceFile& input, ImageDecoder& decoder)
{
    if (std::optional<ImageHeader> known = KnownHeaders::Shared().Take(input.Status()))
        return {std::move(known), {}};
    return decoder.ReadHeader(input);
}

}  // namespace

FileResult FailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return Failed(FailureKind::OutOfMemory);
    } catch (...) {
        return Failed(FailureKind::Unexpected);
    }
}

FileConversion::FileConversion(const PlannedFile& file, const RunJob& job)
    : m_job(job),
      m_record(job.record),
      m_options(job.options),
      m_file(file),
      m_outputs(OutputsOf(file)),
      m_settings(EveryOutputSettings(job.record, job.options))
{
}

FileConversion::~FileConversion() = default;

Failure FileConversion::Refusal(const ImageHeader& header) const
{
    if (Failure tooMany = FrameCountFailure(header))
        return tooMany;
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        if (Failure over = ResultLimitFailure(header, m_settings[i].record, m_settings[i].options, m_outputs[i].output,
                                              ConversionPictureLimits()))
            return over;
    return {};
}

FileResult FileConversion::Convert(const std::atomic<bool>& abandon, std::uint64_t libraryThreads, RunBudget& budget)
{
    for (const PlannedOutput& output : m_outputs)
        if (m_file.input.size() >= kLibraryPathLimit || output.output.size() >= kLibraryPathLimit)
            return Failed({.kind = FailureKind::PathTooLong, .limit = FailureLimit::PathBytes, .allowed = kLibraryPathLimit - 1});
    const SourceFile input(m_file.input);
    if (input.Failure())
        return Failed(input.Failure());
    m_sourceStatus = FileStatusOf(input.Status());
    DecoderPool::Lease decoder = DecoderPool::Shared().Acquire();
    for (const PlannedOutput& output : m_outputs)
        if (!output.madeBelow.empty())
            if (Failure folder = MakeOutputFolders(output.madeBelow, path_text::Folder(output.output)))
                return Failed(std::move(folder));
    // Before the header read: a worker fenced in for another folder would else read the header and
    // then make way for one fenced in for this folder. Every output is staged there, on the disk
    // its sub-folders are on.
    std::shared_ptr<const LockedFolder> staging = decoder->StagingFor(path_text::Folder(m_file.output));
    const HeaderResult read = HeaderOf(input, *decoder);
    if (!read.header)
        return Failed(read.failure);
    if (Failure refusal = Refusal(*read.header))
        return Failed(std::move(refusal));
    std::vector<std::string> names;
    for (const PlannedOutput& output : m_outputs)
        names.push_back(output.output);
    const std::optional<SizeI> hint = SharedDecodeHint(*read.header, m_settings, names);
    if (Failure over = DecodeLimitFailure(*read.header, hint, ConversionPictureLimits()))
        return Failed(std::move(over));
    auto room = budget.Reserve(budget.NeedOf(*read.header, hint), abandon);
    if (auto* failure = std::get_if<Failure>(&room))
        return Failed(std::move(*failure));

    std::vector<StagedName> more;
    for (const PlannedOutput& output : m_outputs) {
        m_staged.push_back(std::make_unique<StagedOutput>(output.output, staging));
        if (m_staged.back()->LibraryName().empty())
            return m_staged.back()->Error() == ENOSPC
                       ? FailedForSpace()
                       : Failed({.kind = FailureKind::NoStagingFile, .error = m_staged.back()->Error()});
        if (m_staged.size() > 1)
            more.push_back({m_staged.back()->LibraryName(), output.output});
    }
    const ConvertOutcome outcome =
        decoder->Convert({input, *read.header, m_staged.front()->LibraryName(), m_file.output, m_record, m_options,
                          libraryThreads, std::move(more)}, abandon);
    if (abandon)
        return Failed(FailureKind::Stopped);
    if (outcome.converted) {
        m_quality = outcome.quality;
        m_warning = outcome.warning;
        return WithQuality(Ended(FileOutcome::Converted, {}));
    }
    if (outcome.failure.kind == FailureKind::DiskFull || NearlyFull(m_staged.front()->Folder()))
        return FailedForSpace();
    return Failed(outcome.failure);
}

FileResult FileConversion::WithQuality(FileResult result) const
{
    result.quality = m_quality;
    result.warning = m_warning;
    return result;
}

// Every output's result, in order; empty when one of them wrote nothing usable.
std::vector<StagedOutput::Result> FileConversion::Staged() const
{
    std::vector<StagedOutput::Result> results;
    for (const std::unique_ptr<StagedOutput>& staged : m_staged) {
        const std::vector<StagedOutput::Result> own = staged->Results();
        if (own.empty())
            return {};
        results.insert(results.end(), own.begin(), own.end());
    }
    return results;
}

// The results of the outputs none of whose files is there but as what the file itself left in an
// earlier try of its share, each output's files together (the numbered frames of one); the files
// there of the others go to `kept`.
std::vector<StagedOutput::Result> FileConversion::Unkept(const RunClaims& claims, std::vector<std::string>& kept) const
{
    std::vector<StagedOutput::Result> results;
    for (const std::unique_ptr<StagedOutput>& staged : m_staged) {
        const std::vector<StagedOutput::Result> own = staged->Results();
        const auto there = [&](const StagedOutput::Result& result) {
            return PathExists(result.target) && !claims.LeftBy(result.target, m_file.index);
        };
        if (std::none_of(own.begin(), own.end(), there)) {
            results.insert(results.end(), own.begin(), own.end());
            continue;
        }
        for (const StagedOutput::Result& result : own)
            if (PathExists(result.target))
                kept.push_back(result.target);
    }
    return results;
}

// What the file itself left in an earlier try of its share is taken again without a question, so
// that a re-run completes a result it left in part.
FileResult FileConversion::Commit(RunObserver& observer, OverwriteAnswer& standing, const RunClaims& claims)
{
    const std::vector<StagedOutput::Result> staged = Staged();
    if (staged.empty())
        return Failed({.kind = FailureKind::NotPlaced, .path = m_file.output});
    if (m_options.takenName == TakenName::KeepBoth)
        return CommitBeside(staged, claims);
    for (const StagedOutput::Result& result : staged)
        if (Failure conflict = claims.Conflict(result.target, m_file.index))
            return Failed(std::move(conflict));
    const auto ours = [&](const StagedOutput::Result& result) { return claims.LeftBy(result.target, m_file.index); };
    bool replace = false;
    bool asked = false;
    bool keepExisting = false;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        std::vector<std::string> kept;
        const std::vector<StagedOutput::Result> results = keepExisting ? Unkept(claims, kept) : staged;
        const auto existing = std::find_if(results.begin(), results.end(), [&](const StagedOutput::Result& result) {
            return PathExists(result.target) && !ours(result);
        });
        if (existing != results.end() && !asked) {
            asked = true;
            keepExisting = !MayOverwrite(m_file, existing->target, m_job, observer, standing);
            replace = !keepExisting;
            if (keepExisting)
                continue;
        }
        if (results.empty()) {
            FileResult skipped = Ended(FileOutcome::Skipped, {.kind = FailureKind::ExistingKept});
            skipped.kept = kept.empty() ? m_file.output : kept.front();
            return skipped;
        }
        const int error = Place(results, replace || std::any_of(results.begin(), results.end(), ours));
        if (error == 0) {
            FileResult placed = Placed(results);
            if (!kept.empty())
                placed.kept = kept.front();
            placed.keptToo = std::move(kept);
            return placed;
        }
        if (error == ENOSPC)
            return FailedForSpace();
        if (error != EEXIST)
            return Failed({.kind = FailureKind::NotPlaced, .error = error, .path = m_file.output});
    }
    return Failed({.kind = FailureKind::NotPlaced, .error = EEXIST, .path = m_file.output});
}

// Under the first free names FreeOutputOnDisk finds, one number for all the file's outputs; a name
// that appears meanwhile is never replaced, the next number is tried instead.
FileResult FileConversion::CommitBeside(const std::vector<StagedOutput::Result>& staged, const RunClaims& claims)
{
    std::vector<std::size_t> counts;
    for (const std::unique_ptr<StagedOutput>& own : m_staged)
        counts.push_back(own->Results().size());
    for (auto free = FreeOutputOnDisk(m_file, counts, claims); free;
         free = FreeOutputOnDisk(m_file, counts, claims, free->number + 1)) {
        const std::vector<StagedOutput::Result> results = Retargeted(staged, free->names);
        const int error = Place(results, free->replacesOwn);
        if (error == 0)
            return Placed(results);
        if (error == ENOSPC)
            return FailedForSpace();
        if (error != EEXIST)
            return Failed({.kind = FailureKind::NotPlaced, .error = error, .path = free->names.front()});
    }
    return Failed({.kind = FailureKind::NotPlaced, .error = EEXIST, .path = m_file.output});
}

FileResult FileConversion::Placed(const std::vector<StagedOutput::Result>& results) const
{
    FileResult done = WithQuality({FileOutcome::Converted, {}, {}, {}});
    for (const StagedOutput::Result& result : results)
        done.written.push_back(result.target);
    if (m_record.keepDateTime)
        CopyDateTime(m_sourceStatus, done.written);
    return done;
}

// New names first, so that a name found taken meanwhile undoes only what can be put back; the
// replacements, which cannot be undone, only once every new name is in place.
int FileConversion::Place(const std::vector<StagedOutput::Result>& results, bool replaceExisting)
{
    std::vector<StagedOutput::Result> placed;
    std::vector<StagedOutput::Result> existing;
    for (const StagedOutput::Result& result : results) {
        if (PathExists(result.target)) {
            existing.push_back(result);
            continue;
        }
        if (const int error = PlaceWithoutReplacing(result.staged, result.target, m_sourceStatus.permissions);
            error != 0) {
            Undo(placed);
            return error;
        }
        placed.push_back(result);
    }
    if (!existing.empty() && !replaceExisting) {
        Undo(placed);
        return EEXIST;
    }
    for (const StagedOutput::Result& result : existing)
        if (const int error = ReplaceExisting(result.staged, result.target); error != 0)
            return error;
    return 0;
}

FileResult FileConversion::FailedForSpace()
{
    m_staged.clear();  // what they held is free again, and the free space below is the disk's own
    const std::string folder = path_text::Folder(m_file.output);
    const std::optional<unsigned long long> free = FreeBytes(folder);
    m_stopReason = "the disk of " + folder + " is full (" + (free ? std::to_string(*free / 1024) + " KB free; " : "") +
                   m_file.input + " needed more)";
    return Failed({.kind = FailureKind::DiskFull, .error = ENOSPC, .path = folder});
}

std::vector<std::string> FileConversion::ExpectedOutputs(Failure* resultFailure, std::vector<std::size_t>* counts) const
{
    const SourceFile input(m_file.input);
    if (input.Failure())
        return {};
    std::optional<ImageHeader> known = KnownHeaders::Shared().Find(input.Status());
    const HeaderResult read = known ? HeaderResult{std::move(known), {}} : DecoderPool::Shared().Acquire()->ReadHeader(input);
    if (!read.header)
        return {};
    if (resultFailure)
        for (std::size_t i = 0; i < m_outputs.size() && !*resultFailure; ++i)
            *resultFailure = ResultLimitFailure(*read.header, m_settings[i].record, m_settings[i].options,
                                                m_outputs[i].output, ConversionPictureLimits());
    const std::size_t frames = read.header->frames;
    std::vector<std::string> names;
    for (const PlannedOutput& output : m_outputs) {
        const bool one = frames <= 1 || AdjoinsFrames(path_text::Extension(output.output));
        const std::vector<std::string> own = NamesUnder(output.output, one ? 1 : frames);
        names.insert(names.end(), own.begin(), own.end());
        if (counts)
            counts->push_back(own.size());
    }
    return names;
}

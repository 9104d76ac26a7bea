#include "core/run/file_conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "core/imaging/imaging_bridge.h"
#include "core/imaging/literal_image_path.h"
#include "core/imaging/source_file.h"
#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/result_placement.h"
#include "core/run/run_claims.h"
#include "core/run/staged_output.h"

namespace {

// Decoding at a DCT scale pays only when the decoder can at least halve the picture, and the
// resize should still filter from at least twice the pixels it writes.
constexpr std::int64_t kShrinkOnLoadFactor = 2;

FileResult Ended(FileOutcome outcome, std::string reason)
{
    return {outcome, std::move(reason), {}, {}};
}

FileResult Failed(std::string reason)
{
    return Ended(FileOutcome::Failed, std::move(reason));
}

constexpr int kPlaceAttempts = 3;
constexpr const char* kStopped = "stopped before it was finished";
constexpr const char* kNoSpace = "No space left on device";

// Settles an existing output named `existing`: true to replace it.
bool MayOverwrite(const PlannedFile& file, const std::string& existing, const ProjectConfig& record,
                  RunObserver& observer, OverwriteAnswer& standing)
{
    if (!record.askBeforeOverwrite)
        return true;
    if (standing == OverwriteAnswer::NoToAll)
        return false;
    if (standing == OverwriteAnswer::YesToAll)
        return true;
    PlannedFile asked = file;
    asked.output = existing;
    standing = observer.AskOverwrite(asked);
    return standing == OverwriteAnswer::Yes || standing == OverwriteAnswer::YesToAll;
}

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
    return static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
}

bool NearlyFull(const std::string& folder)
{
    const std::optional<unsigned long long> free = FreeBytes(folder);
    return free && *free < kNearlyFullBytes;
}

// Puts back in staging what a result placed before a name it needs turned out to be taken.
void Undo(const std::vector<StagedOutput::Result>& placed)
{
    for (const StagedOutput::Result& result : placed)
        rename(result.target.c_str(), result.staged.c_str());
}

std::string SizeText(const char* format, std::int64_t width, std::int64_t height)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(width), static_cast<long long>(height));
    return text;
}

std::string LimitText(const char* format, ResourceType resource)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(GetMagickResourceLimit(resource)));
    return text;
}

// What we know of a source the library's limits turn away; empty when it is within them.
std::string SizePolicyReason(SizeI source)
{
    const auto width = static_cast<MagickSizeType>(source.cx);
    const auto height = static_cast<MagickSizeType>(source.cy);
    if (width > GetMagickResourceLimit(WidthResource))
        return LimitText("wider than the allowed %llu px", WidthResource);
    if (height > GetMagickResourceLimit(HeightResource))
        return LimitText("taller than the allowed %llu px", HeightResource);
    if (width * height > GetMagickResourceLimit(AreaResource))
        return LimitText("larger than the allowed %llu pixels", AreaResource);
    return {};
}

// The library's text with the names we gave it turned back into the user's paths; `fallback` when
// it said nothing useful or still names a file of ours.
std::string UserReason(std::string text, const std::vector<std::pair<std::string, std::string>>& names,
                       const std::string& fallback)
{
    if (!IsUsefulLibraryText(text))
        return fallback;
    text = WithUserNames(std::move(text), names);
    if (text.find("kestrova-part-") != std::string::npos)  // a numbered frame of our staging file
        return fallback;
    return text;
}

}  // namespace

FileResult FailureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return Failed("out of memory");
    } catch (...) {
        return Failed("an unexpected error in the conversion");
    }
}

std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          SizeI source, bool jpegSource, const NewSize& newSize)
{
    std::vector<std::string> args{"convert"};
    // In 64 bits: twice a target near the int limit must not wrap into a small hint.
    const std::int64_t hintWidth = newSize.size.cx * kShrinkOnLoadFactor;
    const std::int64_t hintHeight = newSize.size.cy * kShrinkOnLoadFactor;
    if (jpegSource && newSize.resizeNeeded && hintWidth * kShrinkOnLoadFactor <= source.cx &&
        hintHeight * kShrinkOnLoadFactor <= source.cy) {
        args.push_back("-define");
        args.push_back(SizeText("jpeg:size=%lldx%lld", hintWidth, hintHeight));
    }
    args.push_back(inputName);
    if (newSize.resizeNeeded) {
        args.push_back("-resize");
        args.push_back(SizeText("!%lldx%lld", newSize.size.cx, newSize.size.cy));
    }
    args.push_back(outputName);
    return args;
}

FileConversion::FileConversion(const PlannedFile& file, const ProjectConfig& record) : m_record(record), m_file(file)
{
}

FileConversion::~FileConversion() = default;

FileResult FileConversion::Convert(const std::atomic<bool>& abandon)
{
    if (m_file.input.size() >= kLibraryPathLimit || m_file.output.size() >= kLibraryPathLimit)
        return Failed("the path is longer than the imaging library takes (4095 bytes)");
    const SourceFile input(m_file.input);
    if (input.Name().empty())
        return Failed(input.Failure());
    m_sourceStatus = FileStatusOf(input.Status());
    const std::vector<std::pair<std::string, std::string>> inputName{{input.Name(), m_file.input}};
    SizeI source;
    bool jpegSource = false;
    {
        std::string libraryText;
        const ImagePtr probe = ProbeImage(input.Name(), true, &libraryText);
        if (!probe)
            return Failed(UserReason(libraryText, inputName, "unreadable"));
        source = {static_cast<int>(probe->columns), static_cast<int>(probe->rows)};
        jpegSource = std::strcmp(probe->magick, "JPEG") == 0;
    }

    m_staged = std::make_unique<StagedOutput>(m_file.output);
    if (m_staged->LibraryName().empty())
        return errno == ENOSPC ? FailedForSpace() : Failed("no file could be made in the output's folder");
    const NewSize newSize = ComputeNewSize(m_record, source.cx, source.cy);
    std::string libraryText;
    const bool converted = RunConvertCommand(
        ConvertArguments(input.Name(), m_staged->LibraryName(), source, jpegSource, newSize), &libraryText, &abandon);
    const int writeError = errno;
    if (abandon)
        return Failed(kStopped);
    if (converted)
        return Ended(FileOutcome::Converted, {});
    if (writeError == ENOSPC || libraryText.find(kNoSpace) != std::string::npos || NearlyFull(m_staged->Folder()))
        return FailedForSpace();
    const std::string policy = SizePolicyReason(source);
    return Failed(policy.empty() ? UserReason(libraryText, {{m_staged->LibraryName(), m_file.output}, {input.Name(), m_file.input}},
                                              "the imaging library could not convert it")
                                 : policy);
}

FileResult FileConversion::Commit(RunObserver& observer, OverwriteAnswer& standing, const RunClaims& claims)
{
    const std::vector<StagedOutput::Result> results = m_staged ? m_staged->Results() : std::vector<StagedOutput::Result>{};
    if (results.empty())
        return Failed("the result could not be put in place of " + m_file.output);
    for (const StagedOutput::Result& result : results)
        if (std::string conflict = claims.Conflict(result.target, m_file.index); !conflict.empty())
            return Failed(std::move(conflict));
    bool replace = false;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
        const auto existing = std::find_if(results.begin(), results.end(),
                                           [](const StagedOutput::Result& result) { return PathExists(result.target); });
        if (existing != results.end() && !replace) {
            if (!MayOverwrite(m_file, existing->target, m_record, observer, standing)) {
                FileResult kept = Ended(FileOutcome::Skipped, "an existing file was kept");
                kept.kept = existing->target;
                return kept;
            }
            replace = true;
        }
        const int error = Place(results, replace);
        if (error == 0) {
            FileResult done{FileOutcome::Converted, {}, {}, {}};
            for (const StagedOutput::Result& result : results)
                done.written.push_back(result.target);
            if (m_record.keepDateTime)
                CopyDateTime(m_sourceStatus, done.written);
            return done;
        }
        if (error == ENOSPC)
            return FailedForSpace();
        if (error != EEXIST)
            break;
    }
    return Failed("the result could not be put in place of " + m_file.output);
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
        if (const int error = PlaceWithoutReplacing(result.staged, result.target); error != 0) {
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
    m_staged.reset();  // what it held is free again, and the free space below is the disk's own
    const std::string folder = path_text::Folder(m_file.output);
    const std::optional<unsigned long long> free = FreeBytes(folder);
    m_stopReason = "the disk of " + folder + " is full (" + (free ? std::to_string(*free / 1024) + " KB free; " : "") +
                   m_file.input + " needed more)";
    return Failed(kNoSpace);
}

std::vector<std::string> FileConversion::ExpectedOutputs() const
{
    const SourceFile input(m_file.input);
    if (input.Name().empty())
        return {};
    const ImagePtr probe = ProbeImage(input.Name(), true);
    if (!probe)
        return {};
    const std::size_t frames = GetImageListLength(probe.get());
    ExceptionInfo* exception = AcquireExceptionInfo();
    const MagickInfo* format = GetMagickInfo(path_text::Extension(m_file.output).c_str(), exception);
    DestroyExceptionInfo(exception);
    if (frames <= 1 || (format && GetMagickAdjoin(format)))
        return {m_file.output};
    std::vector<std::string> names;
    for (std::size_t frame = 0; frame < frames; ++frame)
        names.push_back(StagedOutput::NumberedName(m_file.output, frame));
    return names;
}

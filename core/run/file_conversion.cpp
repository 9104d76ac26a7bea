#include "core/run/file_conversion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include "core/imaging/imaging_bridge.h"
#include "core/imaging/literal_image_path.h"
#include "core/run/file_status.h"
#include "core/run/staged_output.h"

namespace {

// Decoding at a DCT scale pays only when the decoder can at least halve the picture, and the
// resize should still filter from at least twice the pixels it writes.
constexpr std::int64_t kShrinkOnLoadFactor = 2;

FileResult Ended(FileOutcome outcome, std::string reason)
{
    return {outcome, std::move(reason), {}};
}

FileResult Failed(std::string reason)
{
    return Ended(FileOutcome::Failed, std::move(reason));
}

// Settles an existing output: true to go on and overwrite it.
bool MayOverwrite(const PlannedFile& file, const ProjectConfig& record, RunObserver& observer,
                  OverwriteAnswer& standing)
{
    if (!record.askBeforeOverwrite || !PathExists(file.output))
        return true;
    if (standing == OverwriteAnswer::NoToAll)
        return false;
    if (standing == OverwriteAnswer::YesToAll)
        return true;
    standing = observer.AskOverwrite(file);
    return standing == OverwriteAnswer::Yes || standing == OverwriteAnswer::YesToAll;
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

FileResult FileConversion::Begin(RunObserver& observer, OverwriteAnswer& standing)
{
    observer.FileStarted(m_file);
    if (!MayOverwrite(m_file, m_record, observer, standing))
        return Ended(FileOutcome::Skipped, "an existing file was kept");
    if (m_file.input.size() >= kLibraryPathLimit || m_file.output.size() >= kLibraryPathLimit)
        return Failed("the path is longer than the imaging library takes (4095 bytes)");
    m_sourceStatus = ReadFileStatus(m_file.input);
    return Ended(FileOutcome::Converted, {});
}

FileResult FileConversion::Run() const
{
    SizeI source;
    bool jpegSource = false;
    {
        std::string libraryText;
        const ImagePtr probe = ProbeImage(m_file.input, true, &libraryText);
        if (!probe)
            return Failed(UserReason(libraryText, {}, "unreadable"));
        source = {static_cast<int>(probe->columns), static_cast<int>(probe->rows)};
        jpegSource = std::strcmp(probe->magick, "JPEG") == 0;
    }

    const LiteralImagePath input(m_file.input);
    if (input.Name().empty())
        return Failed("no plain name could be made for the imaging library");
    StagedOutput staged(m_file.output);
    if (staged.LibraryName().empty())
        return Failed("no file could be made in the output's folder");
    const NewSize newSize = ComputeNewSize(m_record, source.cx, source.cy);
    std::string libraryText;
    if (!RunConvertCommand(ConvertArguments(input.Name(), staged.LibraryName(), source, jpegSource, newSize),
                           &libraryText)) {
        const std::string policy = SizePolicyReason(source);
        return Failed(policy.empty() ? UserReason(libraryText,
                                                  {{staged.LibraryName(), m_file.output}, {input.Name(), m_file.input}},
                                                  "the imaging library could not convert it")
                                     : policy);
    }
    FileResult result{FileOutcome::Converted, {}, staged.Commit()};
    if (result.written.empty())
        return Failed("the result could not be put in place of " + m_file.output);
    if (m_record.keepDateTime)
        CopyDateTime(m_sourceStatus, result.written);
    return result;
}

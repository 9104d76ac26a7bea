#include "core/decoding/in_process_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <unistd.h>

#include "core/decoding/convert_arguments.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/library_thread_share.h"
#include "core/imaging/output_metadata.h"
#include "core/imaging/raw_image.h"
#include "core/imaging/registered_image.h"
#include "core/imaging/source_file.h"
#include "core/platform/path_text.h"
#include "core/preview/preview_renderer.h"

namespace {

Failure OverLimit(FailureLimit limit, ResourceType resource)
{
    return {.kind = FailureKind::TooLarge, .limit = limit, .allowed = GetMagickResourceLimit(resource)};
}

// What we know of a source the library's limits turn away; none when it is within them.
Failure SizePolicyFailure(const ImageHeader& header)
{
    const auto width = static_cast<MagickSizeType>(header.width);
    const auto height = static_cast<MagickSizeType>(header.height);
    if (width > GetMagickResourceLimit(WidthResource))
        return OverLimit(FailureLimit::Width, WidthResource);
    if (height > GetMagickResourceLimit(HeightResource))
        return OverLimit(FailureLimit::Height, HeightResource);
    if (width * height > GetMagickResourceLimit(AreaResource))
        return OverLimit(FailureLimit::Area, AreaResource);
    return {};
}

// The library reports a full disk as a failed write, with the system's words for it in its text
// only: no code of its own tells it from other failed writes.
bool SaysDiskIsFull(const LibraryReport& report)
{
    return report.text.find(std::strerror(ENOSPC)) != std::string::npos;
}

// Why the conversion failed, as the library reported it in the user's names; without its words
// when they still name a file of ours (a numbered frame of our staging file).
Failure ConversionFailure(const LibraryReport& report, const std::vector<std::pair<std::string, std::string>>& names)
{
    Failure failure = LibraryFailure(report, FailureKind::NotConverted, names);
    if (failure.text.find("kestrova-part-") != std::string::npos)
        return {.kind = FailureKind::NotConverted, .severity = failure.severity};
    return failure;
}

// The library reads AVIF with its HEIC coder and names both HEIC; the file type box at the start
// of the file tells them apart.
std::string FormatName(const Image& image, const SourceFile& source)
{
    const std::string coder = image.magick;
    char box[12];
    if (coder == "HEIC" && pread(source.Descriptor(), box, sizeof box, 0) == sizeof box &&
        std::memcmp(box + 4, "ftypavi", 7) == 0)
        return "AVIF";
    return coder;
}

// Each page's size where the pages of a paged source differ; empty otherwise.
std::vector<SizeI> UnequalPageSizes(const Image& images, const ImageHeader& header)
{
    if (header.frames < 2 || header.frames > kMaxSizedPages || IsAnimation(header))
        return {};
    std::vector<SizeI> sizes;
    for (const Image* page = &images; page; page = GetNextImageInList(page))
        sizes.push_back({static_cast<int>(page->columns), static_cast<int>(page->rows)});
    const bool unequal = std::any_of(sizes.begin(), sizes.end(), [&](SizeI size) { return size != sizes.front(); });
    return unequal ? sizes : std::vector<SizeI>{};
}

// Camera raw files go to LibRaw: the library's own raw coders only hand them to an outside program.
bool IsCameraRaw(const std::string& name)
{
    return IsRawExtension(path_text::Extension(name));
}

// LibRaw's words for a failure (in the user's names), of the kind `kind`.
Failure RawFailure(FailureKind kind, const std::string& words, const SourceFile& source)
{
    return {.kind = kind, .text = WithUserNames(words, {{source.Name(), source.Path()}})};
}

HeaderResult ReadRawFileHeader(const SourceFile& source)
{
    std::string failure;
    const std::optional<RawHeader> raw = ReadRawHeader(source.Name(), &failure);
    if (!raw)
        return {std::nullopt, RawFailure(FailureKind::Unreadable, failure, source)};
    ImageHeader header;
    header.width = raw->width;
    header.height = raw->height;
    header.format = raw->format;
    header.frames = 1;
    header.orientation = raw->orientation;
    header.metadata = true;  // cameras write EXIF; LibRaw does not say
    return {std::move(header), {}};
}

// The files the conversion wrote: the one output, or one a frame for a multi-image source written
// to a single-image format.
std::vector<std::string> WrittenFiles(const std::string& stagedName)
{
    std::vector<std::string> files;
    for (std::size_t frame = 0; access(path_text::NumberedName(stagedName, frame).c_str(), F_OK) == 0; ++frame)
        files.push_back(path_text::NumberedName(stagedName, frame));
    if (files.empty())
        files.push_back(stagedName);
    return files;
}

// The metadata of what the library wrote, as the options ask. Only a removal that could not be
// made fails the file: the user asked for that data to be gone.
ConvertOutcome SettleMetadata(const ConvertOrder& order, const CopyrightNotice& keep)
{
    const MetadataPolicy policy = order.options.metadata;
    // Without EXIF or XMP in the source, a kept copy has nothing to make true.
    if (policy == MetadataPolicy::Keep && !order.header.metadata)
        return {true, {}};
    for (const std::string& file : WrittenFiles(order.stagedName)) {
        std::string failure;
        if (!SettleOutputMetadata(file, policy, keep, &failure) && policy != MetadataPolicy::Keep)
            return {false, {.kind = FailureKind::MetadataNotRemoved, .text = failure}};
    }
    return {true, {}};
}

// Runs the convert command `args`, which reads `inputName`, and tells what came of it in the
// user's names.
ConvertOutcome RunConversion(const ConvertOrder& order, const std::string& inputName,
                             const std::vector<std::string>& args, const std::atomic<bool>& abandon)
{
    // Read before the conversion: the library's output keeps no copyright notice under Remove.
    const CopyrightNotice keep = order.options.metadata == MetadataPolicy::Remove
                                     ? ReadCopyrightNotice(order.source.Name())
                                     : CopyrightNotice{};
    LibraryReport report;
    const bool converted = RunConvertCommand(args, &report, &abandon);
    const int writeError = errno;
    if (converted)
        return SettleMetadata(order, keep);
    if (writeError == ENOSPC || SaysDiskIsFull(report))
        return {false, {.kind = FailureKind::DiskFull, .error = ENOSPC, .severity = report.severity}};
    if (Failure policy = SizePolicyFailure(order.header))
        return {false, std::move(policy)};
    return {false, ConversionFailure(report, {{order.stagedName, order.outputPath}, {inputName, order.source.Path()}})};
}

// LibRaw decodes, the convert command does the rest from the decoded picture. A target of at most
// half the sensor on both sides takes LibRaw's half-size decode, several times faster, from which
// the resize still filters down.
ConvertOutcome ConvertRaw(const ConvertOrder& order, SizeI upright, const NewSize& newSize,
                          const std::atomic<bool>& abandon)
{
    const bool halfSize =
        newSize.resizeNeeded && 2 * newSize.size.cx <= upright.cx && 2 * newSize.size.cy <= upright.cy;
    std::string failure;
    const ImagePtr picture = DecodeRaw(order.source.Name(), halfSize, &failure, &abandon);
    if (!picture)
        return {false, RawFailure(FailureKind::RawNotDecoded, failure, order.source)};
    const RegisteredImage registered(*picture);
    if (registered.Name().empty())
        return {false, {.kind = FailureKind::PictureNotTaken}};
    return RunConversion(order, registered.Name(),
                         ConvertArguments(registered.Name(), order.stagedName, order.header, newSize, {}, order.options),
                         abandon);
}

}  // namespace

HeaderResult InProcessDecoder::ReadHeader(const SourceFile& source)
{
    if (IsCameraRaw(source.Name()))
        return ReadRawFileHeader(source);
    LibraryReport report;
    const ImagePtr image = ProbeImage(source.Name(), true, &report);
    if (!image)
        return {std::nullopt, LibraryFailure(report, FailureKind::Unreadable, {{source.Name(), source.Path()}})};
    ImageHeader header;
    header.width = static_cast<int>(image->columns);
    header.height = static_cast<int>(image->rows);
    header.format = FormatName(*image, source);
    header.frames = GetImageListLength(image.get());
    if (image->orientation > TopLeftOrientation && image->orientation <= LeftBottomOrientation)
        header.orientation = static_cast<int>(image->orientation);
    header.cmyk = image->colorspace == CMYKColorspace;
    header.colourProfile = GetImageProfile(image.get(), "icc") != nullptr;
    header.metadata = GetImageProfile(image.get(), "exif") != nullptr || GetImageProfile(image.get(), "xmp") != nullptr;
    header.pageSizes = UnequalPageSizes(*image, header);
    return {std::move(header), {}};
}

void InProcessDecoder::ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                                   const std::atomic<bool>& abandon)
{
    for (std::size_t i = 0; i < sources.size() && !abandon; ++i) {
        reads.started(i);
        if (abandon)
            return;
        reads.done(i, ReadHeader(*sources[i]));
    }
}

ConvertOutcome InProcessDecoder::Convert(const ConvertOrder& order, const std::atomic<bool>& abandon)
{
    const LibraryThreadShare threads(order.libraryThreads);
    const SizeI upright = UprightSize(order.header);
    const NewSize newSize = ComputeNewSize(order.record, upright.cx, upright.cy);
    if (IsCameraRaw(order.source.Name()))
        return ConvertRaw(order, upright, newSize, abandon);
    return RunConversion(order, order.source.Name(),
                         ConvertArguments(order.source.Name(), order.stagedName, order.header, newSize,
                                          PageTargets(order.header, order.record), order.options),
                         abandon);
}

std::variant<PreviewPicture, PreviewRefusal> InProcessDecoder::Preview(const SourceFile& source, const RectI& area)
{
    if (IsCameraRaw(source.Name()))
        return RenderPreview(DecodeRaw(source.Name(), true), area);
    return RenderPreview(source.Name(), area);
}

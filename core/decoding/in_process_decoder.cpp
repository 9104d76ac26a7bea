#include "core/decoding/in_process_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoded_size.h"
#include "core/decoding/profile_metadata.h"
#include "core/decoding/sized_output.h"
#include "core/imaging/capture_date.h"
#include "core/imaging/heif_image.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/library_thread_share.h"
#include "core/imaging/literal_image_path.h"
#include "core/imaging/output_metadata.h"
#include "core/imaging/picture_orientation.h"
#include "core/imaging/raw_image.h"
#include "core/imaging/registered_image.h"
#include "core/imaging/size_limits.h"
#include "core/imaging/source_file.h"
#include "core/platform/path_text.h"
#include "core/preview/preview_renderer.h"
#include "core/run/run_budget.h"

namespace {

// What we know of a source the library's limits turn away; none when it is within them.
Failure SizePolicyFailure(const ImageHeader& header)
{
    return SizeLimitFailure(static_cast<std::uint64_t>(std::max(header.width, 0)),
                            static_cast<std::uint64_t>(std::max(header.height, 0)));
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

// A source past the library's limits as the decoder would hold it, refused from its header before
// a pixel is decoded: the library keeps to its area limit by moving the pixels to its disk cache,
// and would spend minutes decoding a picture it then cannot convert. A JPEG that its decoder
// scales down on the way (see DecodeSizeHint) counts at that size, as a ping with the hint tells.
Failure SizeRefusal(const ConvertOrder& order, const PicturePlan& plan, const std::vector<PicturePlan>& pages)
{
    Failure failure = SizePolicyFailure(order.header);
    const std::optional<SizeI> hint =
        failure ? DecodeSizeHint(order.stagedName, order.header, plan, order.options, pages) : std::nullopt;
    if (!hint)
        return failure;
    const ImagePtr scaled = ProbeImageScaled(order.source.Name(), true, static_cast<std::size_t>(hint->cx),
                                             static_cast<std::size_t>(hint->cy));
    if (!scaled)
        return failure;
    ImageHeader decoded = order.header;
    decoded.width = static_cast<int>(scaled->columns);
    decoded.height = static_cast<int>(scaled->rows);
    return SizePolicyFailure(decoded);
}

// Who decodes a source: the library, or a decoder of ours where the library's falls short.
// Camera raw files go to LibRaw (the library's own raw coders only hand them to an outside
// program), HEIC and AVIF to libheif (the library's coder drops alpha and colour profiles).
enum class Decoder { Library, LibRaw, Libheif };

Decoder DecoderFor(const SourceFile& source)
{
    if (IsRawExtension(path_text::Extension(source.Name())))
        return Decoder::LibRaw;
    if (IsHeifFile(source.Descriptor()))
        return Decoder::Libheif;
    return Decoder::Library;
}

// LibRaw's or libheif's failure, its words in the user's names.
Failure InUserNames(Failure failure, const SourceFile& source)
{
    failure.text = WithUserNames(std::move(failure.text), {{source.Name(), source.Path()}});
    return failure;
}

HeaderResult ReadRawFileHeader(const SourceFile& source)
{
    Failure failure;
    const std::optional<RawHeader> raw = ReadRawHeader(source.Name(), &failure);
    if (!raw)
        return {std::nullopt, InUserNames(std::move(failure), source)};
    ImageHeader header;
    header.width = raw->width;
    header.height = raw->height;
    header.format = raw->format;
    header.frames = 1;
    header.orientation = raw->orientation;
    header.metadata = true;  // cameras write EXIF; LibRaw does not say
    return {std::move(header), {}};
}

HeaderResult ReadHeifFileHeader(const SourceFile& source)
{
    Failure failure;
    const std::optional<HeifHeader> heif = ReadHeifHeader(source.Name(), &failure);
    if (!heif)
        return {std::nullopt, InUserNames(std::move(failure), source)};
    ImageHeader header;
    header.width = heif->width;
    header.height = heif->height;
    header.format = heif->format;
    header.frames = 1;
    header.colourProfile = heif->colourProfile;
    header.metadata = heif->metadata;
    // The container's EXIF came with the header read: the file need not be read again for it.
    header.captured = heif->captured;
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

// The file-size limit (RLIMIT_FSIZE) where one is set and a file the conversion wrote has reached
// it: the write past it failed, whatever the library then said of it.
std::optional<std::uint64_t> ReachedFileSizeLimit(const std::string& stagedName)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    for (const std::string& file : WrittenFiles(stagedName)) {
        struct stat status {};
        if (stat(file.c_str(), &status) == 0 && static_cast<rlim_t>(status.st_size) >= limit.rlim_cur)
            return limit.rlim_cur;
    }
    return std::nullopt;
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
ConvertOutcome RunCommand(const ConvertOrder& order, const std::string& inputName,
                          const std::vector<std::string>& args, const std::atomic<bool>& abandon)
{
    LibraryReport report;
    const bool converted = RunConvertCommand(args, &report, &abandon);
    const int writeError = errno;
    if (converted)
        return {true, {}};
    if (writeError == ENOSPC || SaysDiskIsFull(report))
        return {false, {.kind = FailureKind::DiskFull, .error = ENOSPC, .severity = report.severity}};
    if (const std::optional<std::uint64_t> limit = ReachedFileSizeLimit(order.stagedName))
        return {false, {.kind = FailureKind::FileSizeLimit, .error = EFBIG, .allowed = *limit}};
    return {false, ConversionFailure(report, {{order.stagedName, order.outputPath}, {inputName, order.source.Path()}})};
}

// The conversion, with its output's metadata settled as the options ask.
ConvertOutcome RunConversion(const ConvertOrder& order, const std::string& inputName,
                             const std::vector<std::string>& args, const std::atomic<bool>& abandon)
{
    // Read before the conversion: the library's output keeps no copyright notice under Remove.
    CopyrightNotice keep;
    if (order.options.metadata == MetadataPolicy::Remove)
        keep = order.header.copyright ? *order.header.copyright : ReadCopyrightNotice(order.source.Name());
    const auto run = [&](const std::vector<std::string>& command) {
        return RunCommand(order, inputName, command, abandon);
    };
    const auto settle = [&] { return SettleMetadata(order, keep); };
    if (LimitsSize(order.options, order.stagedName))
        return ConvertWithinSize(args, order.options, {run, settle, [&] { return WrittenFiles(order.stagedName); }});
    const ConvertOutcome converted = run(args);
    return converted.converted ? settle() : converted;
}

// The options as the convert command is given them: the logo by a name the library takes
// literally, for as long as this lives.
class LibraryOptions {
public:
    explicit LibraryOptions(const OutputOptions& options) : m_options(options)
    {
        if (options.watermark.image.empty())
            return;
        m_logo.emplace(options.watermark.image);
        m_options.watermark.image = m_logo->Name();
    }
    // False when the logo could be given no safe name.
    bool Ready() const { return !m_logo || !m_logo->Name().empty(); }
    const OutputOptions& Options() const { return m_options; }

private:
    std::optional<LiteralImagePath> m_logo;
    OutputOptions m_options;
};

// The convert command does the rest from a picture one of our decoders made.
ConvertOutcome ConvertDecoded(const ConvertOrder& order, const Image& picture, const PicturePlan& plan,
                              const std::atomic<bool>& abandon)
{
    const RegisteredImage registered(picture);
    if (registered.Name().empty())
        return {false, {.kind = FailureKind::PictureNotTaken}};
    const LibraryOptions options(order.options);
    if (!options.Ready())
        return {false, {.kind = FailureKind::NoLibraryName, .path = order.options.watermark.image}};
    const std::vector<std::string> args =
        ConvertArguments(registered.Name(), order.stagedName, order.header, plan, {}, options.Options());
    return RunConversion(order, registered.Name(), args, abandon);
}

// LibRaw decodes. A target of at most half the sensor on both sides takes LibRaw's half-size
// decode, several times faster, from which the resize still filters down.
ConvertOutcome ConvertRaw(const ConvertOrder& order, const PicturePlan& plan, const std::atomic<bool>& abandon)
{
    const NewSize& newSize = plan.resize;
    const SizeI cut = Turned(plan.cutSize, plan.quarterTurns % 2 ? 6 : 1);
    const bool halfSize = newSize.resizeNeeded && 2 * newSize.size.cx <= cut.cx && 2 * newSize.size.cy <= cut.cy;
    Failure failure;
    const ImagePtr picture = DecodeRaw(order.source.Name(), halfSize, &failure, &abandon);
    if (!picture)
        return {false, InUserNames(std::move(failure), order.source)};
    return ConvertDecoded(order, *picture, plan, abandon);
}

ConvertOutcome ConvertHeif(const ConvertOrder& order, const PicturePlan& plan, const std::atomic<bool>& abandon)
{
    Failure failure;
    const ImagePtr picture = DecodeHeif(order.source.Name(), &failure);
    if (!picture)
        return {false, InUserNames(std::move(failure), order.source)};
    // The container gives the size apart from the coded picture, and the decoder takes the picture
    // at whatever size it is coded: a forged size would be stretched.
    const SizeI decoded{static_cast<int>(picture->columns), static_cast<int>(picture->rows)};
    if (Failure disagrees = DecodedSizeFailure(decoded, order.header))
        return {false, std::move(disagrees)};
    return ConvertDecoded(order, *picture, plan, abandon);
}

// Refused before decoding beyond the preview's budget, as the library's own coders are.
std::variant<PreviewPicture, PreviewRefusal> PreviewHeif(const SourceFile& source, const RectI& area)
{
    const std::optional<HeifHeader> header = ReadHeifHeader(source.Name());
    if (!header)
        return PreviewRefusal::Unreadable;
    if (static_cast<std::uint64_t>(header->width) * static_cast<std::uint64_t>(header->height) > kMaxPreviewPixels)
        return PreviewRefusal::TooLarge;
    Failure failure;
    ImagePtr picture = DecodeHeif(source.Name(), &failure);
    if (!picture)
        return failure.kind == FailureKind::TooLarge ? PreviewRefusal::TooLarge : PreviewRefusal::Unreadable;
    return RenderPreview(std::move(picture), area);
}

// The files converting in this process share its one library and the library's limits, which a
// decoding worker has for its one file alone: past them the library fails a file for want of
// room. A file waits until its pixels fit beside those of the files converting; one larger than
// the limits waits until it converts alone, and the library then has all of them for it.
RunBudget& LibraryRoom()
{
    static RunBudget room(RunBudget::LibraryBounds());
    return room;
}

std::variant<RunBudget::Reservation, Failure> ReserveRoom(const ConvertOrder& order, std::optional<SizeI> hint,
                                                          const std::atomic<bool>& abandon)
{
    RunBudget& room = LibraryRoom();
    return room.Reserve(room.Within(room.NeedOf(order.header, hint)), abandon);
}

}  // namespace

HeaderResult InProcessDecoder::ReadHeader(const SourceFile& source)
{
    if (source.Name().empty())
        return {std::nullopt, source.Failure()};
    switch (DecoderFor(source)) {
    case Decoder::LibRaw:
        return ReadRawFileHeader(source);
    case Decoder::Libheif:
        return ReadHeifFileHeader(source);
    case Decoder::Library:
        break;
    }
    LibraryReport report;
    const ImagePtr image = ProbeHeader(source.Name(), &report);
    if (!image)
        return {std::nullopt, LibraryFailure(report, FailureKind::Unreadable, {{source.Name(), source.Path()}})};
    ImageHeader header;
    header.width = static_cast<int>(image->columns);
    header.height = static_cast<int>(image->rows);
    header.format = image->magick;
    header.frames = GetImageListLength(image.get());
    header.orientation = PictureOrientation(*image, source.Name());
    header.cmyk = image->colorspace == CMYKColorspace;
    header.colourProfile = GetImageProfile(image.get(), "icc") != nullptr;
    header.metadata = GetImageProfile(image.get(), "exif") != nullptr || GetImageProfile(image.get(), "xmp") != nullptr;
    header.pageSizes = UnequalPageSizes(*image, header);
    header.copyright = ProfileNotice(*image);
    header.captured = ProfileCaptureDate(*image);
    return {std::move(header), {}};
}

HeaderResult InProcessDecoder::ReadDatedHeader(const SourceFile& source)
{
    HeaderResult read = ReadHeader(source);
    if (read.header && !read.header->captured)
        read.header->captured = ReadCaptureDate(source.Name());
    return read;
}

void InProcessDecoder::ReadHeaders(std::span<const SourceFile* const> sources, const HeaderReads& reads,
                                   const std::atomic<bool>& abandon)
{
    for (std::size_t i = 0; i < sources.size() && !abandon; ++i) {
        reads.started(i);
        if (abandon)
            return;
        reads.done(i, reads.captureDates ? ReadDatedHeader(*sources[i]) : ReadHeader(*sources[i]));
    }
}

ConvertOutcome InProcessDecoder::Convert(const ConvertOrder& order, const std::atomic<bool>& abandon)
{
    if (order.source.Name().empty())
        return {false, order.source.Failure()};
    const LibraryThreadShare threads(order.libraryThreads);
    const PicturePlan plan = PlanPicture(order.record, order.options, UprightSize(order.header));
    if (plan.Empty())
        return {false, {.kind = FailureKind::NothingLeftByCut}};
    const Decoder decoder = DecoderFor(order.source);
    const std::vector<PicturePlan> pages = PagePlans(order.header, order.record, order.options);
    // Refused before it waits for room it would never use.
    if (Failure refusal = decoder == Decoder::Library ? SizeRefusal(order, plan, pages) : Failure{})
        return {false, std::move(refusal)};
    auto room = ReserveRoom(order,
                            decoder == Decoder::Library ? DecodeSizeHint(order.stagedName, order.header, plan, order.options, pages)
                                                        : std::nullopt,
                            abandon);
    if (auto* failure = std::get_if<Failure>(&room))
        return {false, std::move(*failure)};
    switch (decoder) {
    case Decoder::LibRaw:
        return ConvertRaw(order, plan, abandon);
    case Decoder::Libheif:
        return ConvertHeif(order, plan, abandon);
    case Decoder::Library:
        break;
    }
    const LibraryOptions options(order.options);
    if (!options.Ready())
        return {false, {.kind = FailureKind::NoLibraryName, .path = order.options.watermark.image}};
    return RunConversion(order, order.source.Name(),
                         ConvertArguments(order.source.Name(), order.stagedName, order.header, plan, pages,
                                          options.Options()),
                         abandon);
}

std::variant<PreviewPicture, PreviewRefusal> InProcessDecoder::Preview(const SourceFile& source, const RectI& area)
{
    if (source.Name().empty())
        return PreviewRefusal::Unreadable;
    switch (DecoderFor(source)) {
    case Decoder::LibRaw:
        return RenderPreview(DecodeRaw(source.Name(), true), area);
    case Decoder::Libheif:
        return PreviewHeif(source, area);
    case Decoder::Library:
        break;
    }
    return RenderPreview(source.Name(), area);
}

#include "core/decoding/in_process_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoded_size.h"
#include "core/decoding/output_orders.h"
#include "core/decoding/source_headers.h"
#include "core/decoding/written_files.h"
#include "core/decoding/sized_output.h"
#include "core/imaging/capture_date.h"
#include "core/imaging/heif_image.h"
#include "core/imaging/held_picture.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/library_thread_share.h"
#include "core/imaging/literal_image_path.h"
#include "core/imaging/output_metadata.h"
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

// A source past the library's limits as the decoder would hold it, refused from its header before
// a pixel is decoded: the library keeps to its area limit by moving the pixels to its disk cache,
// and would spend minutes decoding a picture it then cannot convert. A JPEG that its decoder
// scales down on the way (see DecodeSizeHint) counts at that size, as a ping with the hint tells.
Failure SizeRefusal(const ConvertOrder& order, std::optional<SizeI> hint)
{
    Failure failure = SizePolicyFailure(order.header);
    if (!failure || !hint)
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

// The library's convert command writes the output `output` from `inputName`, without its cut where
// that is another output's resized picture, and leaves its own resized picture at `resizedName`
// where one is given.
ConvertOutcome ConvertFrom(const OutputOrders& outputs, std::size_t output, const std::string& inputName, bool cut,
                           const std::string& resizedName, const std::atomic<bool>& abandon)
{
    const ConvertOrder& order = outputs.Order(output);
    const LibraryOptions options(order.options);
    if (!options.Ready())
        return {false, {.kind = FailureKind::NoLibraryName, .path = order.options.watermark.image}};
    PicturePlan plan = outputs.Plan(output);
    if (!cut)
        plan.cut = {};
    return RunConversion(order, inputName,
                         ConvertArguments(inputName, order.stagedName, order.header, plan, outputs.Pages(output),
                                          options.Options(), resizedName),
                         abandon);
}

// Every output from the one decoded picture `decodedName`, the largest first, each resized from
// the next larger one where it may be (OutputOrders::ResizedFrom).
ConvertOutcome ConvertCascade(const OutputOrders& outputs, const std::string& decodedName, const std::atomic<bool>& abandon)
{
    std::vector<std::unique_ptr<HeldPicture>> resized(outputs.Count());
    for (std::size_t output = 0; output < outputs.Count(); ++output)
        if (const std::optional<std::size_t> from = outputs.ResizedFrom(output); from && !resized[*from])
            resized[*from] = std::make_unique<HeldPicture>();
    ConvertOutcome outcome{true, {}};
    for (const std::size_t output : outputs.LargestFirst()) {
        const std::optional<std::size_t> from = outputs.ResizedFrom(output);
        const std::string& input = from ? resized[*from]->Name() : decodedName;
        outcome = Joined(std::move(outcome), ConvertFrom(outputs, output, input, !from,
                                                         resized[output] ? resized[output]->Name() : std::string(),
                                                         abandon));
        if (!outcome.converted)
            break;
    }
    return outcome;
}

// The convert command does the rest from a picture one of our decoders made.
ConvertOutcome ConvertRegistered(const OutputOrders& outputs, const Image& picture, const std::atomic<bool>& abandon)
{
    const RegisteredImage registered(picture);
    if (registered.Name().empty())
        return {false, {.kind = FailureKind::PictureNotTaken}};
    return ConvertCascade(outputs, registered.Name(), abandon);
}

// Whether a plan's target is at most half the sensor on both sides.
bool TakesHalfSize(const PicturePlan& plan)
{
    const NewSize& newSize = plan.resize;
    const SizeI cut = Turned(plan.cutSize, plan.quarterTurns % 2 ? 6 : 1);
    return newSize.resizeNeeded && 2 * newSize.size.cx <= cut.cx && 2 * newSize.size.cy <= cut.cy;
}

// LibRaw decodes. Targets of at most half the sensor on both sides take LibRaw's half-size
// decode, several times faster, from which the resize still filters down.
ConvertOutcome ConvertRaw(const OutputOrders& outputs, const std::atomic<bool>& abandon)
{
    bool halfSize = true;
    for (std::size_t i = 0; i < outputs.Count(); ++i)
        halfSize = halfSize && TakesHalfSize(outputs.Plan(i));
    const ConvertOrder& order = outputs.Order(0);
    Failure failure;
    const ImagePtr picture = DecodeRaw(order.source.Name(), halfSize, &failure, &abandon);
    if (!picture)
        return {false, InUserNames(std::move(failure), order.source)};
    return ConvertRegistered(outputs, *picture, abandon);
}

ConvertOutcome ConvertHeif(const OutputOrders& outputs, const std::atomic<bool>& abandon)
{
    const ConvertOrder& order = outputs.Order(0);
    Failure failure;
    const ImagePtr picture = DecodeHeif(order.source.Name(), &failure);
    if (!picture)
        return {false, InUserNames(std::move(failure), order.source)};
    // The container gives the size apart from the coded picture, and the decoder takes the picture
    // at whatever size it is coded: a forged size would be stretched.
    const SizeI decoded{static_cast<int>(picture->columns), static_cast<int>(picture->rows)};
    if (Failure disagrees = DecodedSizeFailure(decoded, order.header))
        return {false, std::move(disagrees)};
    return ConvertRegistered(outputs, *picture, abandon);
}

// The library decodes. Several outputs come from one decode held in memory, at the size hint that
// serves them all; a source of pages of unequal size, which the commands read page by page, is
// read again for each.
ConvertOutcome ConvertWithLibrary(const OutputOrders& outputs, std::optional<SizeI> hint,
                                  const std::atomic<bool>& abandon)
{
    const ConvertOrder& first = outputs.Order(0);
    if (outputs.Count() == 1 || !outputs.Pages(0).empty()) {
        ConvertOutcome outcome{true, {}};
        for (std::size_t i = 0; i < outputs.Count() && outcome.converted; ++i)
            outcome = Joined(std::move(outcome), ConvertFrom(outputs, i, first.source.Name(), true, {}, abandon));
        return outcome;
    }
    const HeldPicture decoded;
    std::vector<std::string> decode{"convert"};
    if (hint)
        decode.insert(decode.end(), {"-define", "jpeg:size=" + std::to_string(hint->cx) + "x" + std::to_string(hint->cy)});
    decode.insert(decode.end(), {first.source.Name(), decoded.Name()});
    if (ConvertOutcome done = RunCommand(first, first.source.Name(), decode, abandon); !done.converted)
        return done;
    return ConvertCascade(outputs, decoded.Name(), abandon);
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
    return ReadLibraryHeader(source);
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
    const OutputOrders outputs(order);
    if (!outputs.Whole())
        return {false, {.kind = FailureKind::NotConverted}};
    if (outputs.AnyEmpty())
        return {false, {.kind = FailureKind::NothingLeftByCut}};
    const Decoder decoder = DecoderFor(order.source);
    const std::optional<SizeI> hint = decoder == Decoder::Library ? outputs.DecodeHint() : std::nullopt;
    // Refused before it waits for room it would never use.
    if (Failure refusal = decoder == Decoder::Library ? SizeRefusal(order, hint) : Failure{})
        return {false, std::move(refusal)};
    auto room = ReserveRoom(order, hint, abandon);
    if (auto* failure = std::get_if<Failure>(&room))
        return {false, std::move(*failure)};
    switch (decoder) {
    case Decoder::LibRaw:
        return ConvertRaw(outputs, abandon);
    case Decoder::Libheif:
        return ConvertHeif(outputs, abandon);
    case Decoder::Library:
        break;
    }
    return ConvertWithLibrary(outputs, hint, abandon);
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

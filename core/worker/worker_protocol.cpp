/*
 * Turns requests and replies into flat byte strings and back. An encoder writes a kind byte and
 * then just the fields that kind uses, through Put helpers; its decoder reads the kind, picks the
 * same branch and calls the matching Get helpers. Nothing in a frame names its fields, so both
 * sides must keep the same order and widths, and a field added to one needs the same step in the
 * other. The decoders return nothing for an unknown kind, a value outside its allowed range or a
 * frame the reader does not find in order at the end.
 */
#include "core/worker/worker_protocol.h"

#include <algorithm>
#include <limits>

#include "core/platform/byte_reader.h"
#include "core/platform/byte_writer.h"

namespace {

// Texts in a frame carry a 64-bit length. Raw bytes (the record, the pixels) go in the machine's
// own layout: both ends are the same build on the same machine.
using FrameWriter = ByteWriter<std::uint64_t>;
using FrameReader = ByteReader<std::uint64_t>;

// GetHeader reads these fields back in exactly this order. An optional part is preceded by a byte,
// 1 when it follows and 0 when it does not, so an empty capture date stays distinct from none.
void PutHeader(FrameWriter& out, const ImageHeader& header)
{
    out.I32(header.width).I32(header.height).Text(header.format).U64(header.frames);
    out.U8(static_cast<std::uint8_t>(header.orientation)).U8(header.cmyk ? 1 : 0).U8(header.colourProfile ? 1 : 0);
    out.U8(header.metadata ? 1 : 0);
    out.U32(static_cast<std::uint32_t>(header.pageSizes.size()));
    // The reader takes at most kMaxSizedPages of these, so a header holding more can be encoded
    // but is refused when decoded.
    for (const SizeI& page : header.pageSizes)
        out.I32(page.cx).I32(page.cy);
    out.U8(header.copyright ? 1 : 0);
    if (header.copyright)
        out.Text(header.copyright->exif).Text(header.copyright->xmp).Text(header.copyright->iptc);
    out.U8(header.captured ? 1 : 0);
    if (header.captured)
        out.Text(*header.captured);
}

// Page sizes come for every page of a paged source or not at all, each a picture.
bool PageSizesFit(const ImageHeader& header)
{
    // No sizes at all is valid for any frame count.
    if (header.pageSizes.empty())
        return true;
    // Three frames need three sizes: two are refused, and so is a single size for a single frame.
    return header.frames > 1 && header.pageSizes.size() == header.frames &&
           std::all_of(header.pageSizes.begin(), header.pageSizes.end(),
                       [](const SizeI& page) { return page.cx > 0 && page.cy > 0; });
}

// Takes the values as they come, without judging them; DecodeReply checks the size, orientation
// and pages of a header it receives.
ImageHeader GetHeader(FrameReader& in)
{
    ImageHeader header;
    header.width = in.I32();
    header.height = in.I32();
    header.format = in.Text();
    header.frames = in.U64();
    header.orientation = in.U8();
    header.cmyk = in.U8() != 0;
    header.colourProfile = in.U8() != 0;
    header.metadata = in.U8() != 0;
    const std::uint32_t pages = in.U32();
    for (std::uint32_t page = 0; page < pages && page < kMaxSizedPages; ++page) {
        // Read in a statement of its own so that the width is taken from the frame before the
        // height.
        const int width = in.I32();
        header.pageSizes.push_back({width, in.I32()});
    }
    if (in.U8() != 0) {
        CopyrightNotice notice;
        notice.exif = in.Text();
        notice.xmp = in.Text();
        notice.iptc = in.Text();
        header.copyright = std::move(notice);
    }
    if (in.U8() != 0)
        header.captured = in.Text();
    return header;
}

// As key/value texts, read as settings are: a value out of range keeps its default.
void PutOptions(FrameWriter& out, const OutputOptions& options)
{
    const OptionPairs pairs = ToPairs(options);
    out.U32(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& [key, value] : pairs)
        out.Text(key).Text(value);
}

OutputOptions GetOptions(FrameReader& in)
{
    // Far more than there are options; a count beyond it is no request of ours.
    constexpr std::uint32_t kMaxPairs = 256;
    OptionPairs pairs;
    const std::uint32_t count = in.U32();
    // A count of 300 gives 256 pairs and leaves 44 unread, so the Ok() check in DecodeRequest then
    // fails.
    for (std::uint32_t n = 0; n < std::min(count, kMaxPairs); ++n) {
        // The key needs its own statement: the order in which function arguments are evaluated is
        // not fixed, and two reads in one call could swap key and value.
        std::string key = in.Text();
        pairs.emplace_back(std::move(key), in.Text());
    }
    return FromPairs(pairs);
}

void PutFailure(FrameWriter& out, const Failure& failure)
{
    out.U8(static_cast<std::uint8_t>(failure.kind)).I32(failure.error).I32(failure.severity).Text(failure.text);
    out.U8(static_cast<std::uint8_t>(failure.limit)).U64(failure.allowed).U64(failure.needed).I32(failure.signal);
    out.Text(failure.path).Text(failure.other);
}

// False for a kind or limit beyond the last one this build knows: no reply of ours.
bool GetFailure(FrameReader& in, Failure& failure)
{
    const std::uint8_t kind = in.U8();
    failure.error = in.I32();
    failure.severity = in.I32();
    failure.text = in.Text();
    const std::uint8_t limit = in.U8();
    failure.allowed = in.U64();
    failure.needed = in.U64();
    failure.signal = in.I32();
    failure.path = in.Text();
    failure.other = in.Text();
    // Both are compared as raw numbers before the casts, and after every field has been read. The
    // test relies on StoreNotWritten and Pages being the highest values of their enums; one added
    // above them is refused until this names it.
    if (kind > static_cast<std::uint8_t>(FailureKind::StoreNotWritten) ||
        limit > static_cast<std::uint8_t>(FailureLimit::Pages))
        return false;
    failure.kind = static_cast<FailureKind>(kind);
    failure.limit = static_cast<FailureLimit>(limit);
    return true;
}

void PutRect(FrameWriter& out, const RectI& rect)
{
    out.I32(rect.left).I32(rect.top).I32(rect.right).I32(rect.bottom);
}

RectI GetRect(FrameReader& in)
{
    RectI rect;
    rect.left = in.I32();
    rect.top = in.I32();
    rect.right = in.I32();
    rect.bottom = in.I32();
    return rect;
}

void PutPreview(FrameWriter& out, const std::variant<PreviewPicture, PreviewRefusal>& preview)
{
    // The first byte tells the two forms apart: 0 is followed by the refusal alone, 1 by the
    // picture.
    if (const auto* refusal = std::get_if<PreviewRefusal>(&preview)) {
        out.U8(0).U8(static_cast<std::uint8_t>(*refusal));
        return;
    }
    const PreviewPicture& picture = std::get<PreviewPicture>(preview);
    out.U8(1).I32(picture.bitmap.width).I32(picture.bitmap.height);
    PutRect(out, picture.placement);
    // The count goes ahead of the pixels, so the reader can compare it with the size before it
    // makes room for them.
    out.U64(picture.bitmap.pixels.size());
    out.Raw(picture.bitmap.pixels.data(), picture.bitmap.pixels.size() * sizeof(std::uint32_t));
}

// Nothing for a picture whose size and pixel count disagree: the pane would read past the pixels
// it was given.
std::optional<std::variant<PreviewPicture, PreviewRefusal>> GetPreview(FrameReader& in)
{
    // A refusal byte other than TooLarge is read as Unreadable and does not fail the reply.
    if (in.U8() == 0)
        return in.U8() == static_cast<std::uint8_t>(PreviewRefusal::TooLarge) ? PreviewRefusal::TooLarge
                                                                              : PreviewRefusal::Unreadable;
    PreviewPicture picture;
    picture.bitmap.width = in.I32();
    picture.bitmap.height = in.I32();
    picture.placement = GetRect(in);
    const std::uint64_t count = in.U64();
    const auto width = static_cast<std::uint64_t>(picture.bitmap.width);
    const auto height = static_cast<std::uint64_t>(picture.bitmap.height);
    // A 4 by 3 picture must announce 12 pixels. The sign tests are needed because a negative side
    // wraps when made unsigned: -1 by -1 would multiply to 1 and match a count of 1. Two
    // non-negative ints cannot overflow the 64-bit product.
    if (picture.bitmap.width < 0 || picture.bitmap.height < 0 || count > kMaxPreviewPixels ||
        width * height != count)
        return std::nullopt;
    // Memory is taken only now, when the count is known to be within kMaxPreviewPixels.
    picture.bitmap.pixels.resize(count);
    if (!in.Raw(picture.bitmap.pixels.data(), count * sizeof(std::uint32_t)))
        return std::nullopt;
    return picture;
}

// At most one a variant: the names a count beyond it claims are left unread, which refuses the
// request.
std::vector<StagedName> GetStagedNames(FrameReader& in)
{
    const std::uint32_t count = in.U32();
    std::vector<StagedName> names;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, kMostVariants) && in.Whole(); ++i) {
        std::string staged = in.Text();
        names.push_back({std::move(staged), in.Text()});
    }
    return names;
}

}  // namespace

std::string EncodeRequest(const WorkerRequest& request)
{
    FrameWriter out;
    out.U8(static_cast<std::uint8_t>(request.kind)).Text(request.path).U32(request.cpuSeconds);
    switch (request.kind) {
    case RequestKind::ReadHeader:
        out.U8(request.captureDate ? 1 : 0);
        break;
    case RequestKind::Convert:
        PutHeader(out, request.header);
        // The record travels as its plain object bytes, so it must stay trivially copyable: a
        // string or pointer member would carry an address that means nothing in the other process.
        out.Text(request.stagedName).Text(request.outputPath).Raw(&request.record, sizeof request.record);
        out.U64(request.libraryThreads);
        PutOptions(out, request.options);
        out.U32(static_cast<std::uint32_t>(request.moreOutputs.size()));
        for (const StagedName& name : request.moreOutputs)
            out.Text(name.staged).Text(name.output);
        break;
    case RequestKind::Preview:
        PutRect(out, request.area);
        break;
    }
    return out.Bytes();
}

// Fields that belong to other kinds keep the defaults of WorkerRequest, as they are not in the
// frame.
std::optional<WorkerRequest> DecodeRequest(std::string_view bytes)
{
    FrameReader in(bytes);
    WorkerRequest request;
    // The cast is defined for any byte because the enum has a fixed underlying type; 0 or 4
    // matches no case and ends in the default branch.
    request.kind = static_cast<RequestKind>(in.U8());
    request.path = in.Text();
    request.cpuSeconds = in.U32();
    switch (request.kind) {
    case RequestKind::ReadHeader:
        request.captureDate = in.U8() != 0;
        break;
    case RequestKind::Convert:
        request.header = GetHeader(in);
        request.stagedName = in.Text();
        request.outputPath = in.Text();
        in.Raw(&request.record, sizeof request.record);
        request.libraryThreads = in.U64();
        request.options = GetOptions(in);
        request.moreOutputs = GetStagedNames(in);
        break;
    case RequestKind::Preview:
        request.area = GetRect(in);
        break;
    default:
        return std::nullopt;
    }
    // Checked once after all reads rather than after each. It also catches entries left unread by
    // the capped loops.
    if (!in.Ok())
        return std::nullopt;
    return request;
}

std::string EncodeReply(const WorkerReply& reply)
{
    FrameWriter out;
    out.U8(static_cast<std::uint8_t>(reply.kind));
    switch (reply.kind) {
    case ReplyKind::Header:
        out.U8(reply.header.header ? 1 : 0);
        if (reply.header.header)
            PutHeader(out, *reply.header.header);
        PutFailure(out, reply.header.failure);
        break;
    case ReplyKind::Converted:
        out.U8(reply.outcome.converted ? 1 : 0);
        // Failure and warning are both sent whatever the outcome, so the reader needs no flag for
        // them.
        PutFailure(out, reply.outcome.failure);
        out.I32(reply.outcome.quality);
        PutFailure(out, reply.outcome.warning);
        break;
    case ReplyKind::Preview:
        PutPreview(out, reply.preview);
        break;
    case ReplyKind::Fatal:
        PutFailure(out, reply.fatal);
        break;
    }
    return out.Bytes();
}

std::optional<WorkerReply> DecodeReply(std::string_view bytes)
{
    FrameReader in(bytes);
    WorkerReply reply;
    reply.kind = static_cast<ReplyKind>(in.U8());
    switch (reply.kind) {
    case ReplyKind::Header:
        if (in.U8() != 0) {
            reply.header.header = GetHeader(in);
            const ImageHeader& header = *reply.header.header;
            // A header that is present must describe a real picture: both sides at least 1 and an
            // orientation from 1 to 8, so 0 and 9 are refused.
            if (header.width <= 0 || header.height <= 0 || header.orientation < 1 || header.orientation > 8 ||
                !PageSizesFit(header))
                return std::nullopt;
        }
        if (!GetFailure(in, reply.header.failure))
            return std::nullopt;
        break;
    case ReplyKind::Converted:
        reply.outcome.converted = in.U8() != 0;
        if (!GetFailure(in, reply.outcome.failure))
            return std::nullopt;
        reply.outcome.quality = in.I32();
        // Quality 0 and 100 pass, 101 does not. The order of the tests matters little for quality,
        // but the warning has to be read last, as it was written.
        if (reply.outcome.quality < 0 || reply.outcome.quality > 100 || !GetFailure(in, reply.outcome.warning))
            return std::nullopt;
        break;
    case ReplyKind::Preview:
        if (auto preview = GetPreview(in))
            reply.preview = std::move(*preview);
        else
            return std::nullopt;
        break;
    case ReplyKind::Fatal:
        if (!GetFailure(in, reply.fatal))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    if (!in.Ok())
        return std::nullopt;
    return reply;
}

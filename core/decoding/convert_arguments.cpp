#include "core/decoding/convert_arguments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "core/decoding/operation_arguments.h"
#include "core/decoding/watermark_arguments.h"
#include "core/imaging/colour_profiles.h"
#include "core/platform/path_text.h"
#include "core/platform/text_case.h"

namespace {

// The JPEG decoder is asked for twice the new size, so that the resize still filters from more
// pixels than it writes; for a JPEG output below quality 90 for one and a half times: there the
// encoder's own loss hides the difference (no photo of the benchmark corpus more than 0.03 dB below
// vipsthumbnail's at quality 75 or 85), at about 0.93 times the CPU. Kept lossless, the resize from
// one and a half times loses up to 5.3 dB, as WebP at quality 75 it falls up to 0.5 dB below
// vipsthumbnail, and from quality 90 it loses up to 2 dB against twice (bench/SIZE-HINT.md). Decoding at a DCT scale pays only when the decoder can at least halve the
// picture.
constexpr std::int64_t kHintHalves = 4;
constexpr std::int64_t kLossyHintHalves = 3;
constexpr std::int64_t kShrinkOnLoadFactor = 2;

// What a format's writer keeps of a picture. Formats not listed keep neither CMYK nor a profile.
struct WriterTraits {
    bool holdsCmyk = false;
    bool keepsProfile = false;
    bool opaque = false;  // no transparency at all
    int largestSide = 0;  // 0 for no limit
    bool animates = false;
    bool progressive = false;  // can store a picture that loads coarse first
    // A writer setting the library leaves at a faster, coarser choice: JPEG's forward DCT defaults
    // to the fast integer one, which costs more of the picture at a given quality than it saves.
    const char* accuracy = nullptr;
    int lossyBelow = 0;  // the quality under which the decoder's hint may be kLossyHintHalves
};

WriterTraits TraitsOf(const std::string& outputName)
{
    constexpr WriterTraits kJpeg{true, true, true, 0, false, true, "jpeg:dct-method=islow", 90};
    constexpr WriterTraits kTiff{true, true, false, 0};
    constexpr WriterTraits kProfileOnly{false, true, false, 0};
    constexpr WriterTraits kIcon{false, false, false, 256};
    constexpr WriterTraits kGif{false, false, false, 0, true};
    static const std::map<std::string, WriterTraits> kWriters = {
        {"JPG", kJpeg}, {"JPEG", kJpeg}, {"JPE", kJpeg},           {"TIF", kTiff},
        {"TIFF", kTiff}, {"PNG", kProfileOnly}, {"WEBP", kProfileOnly}, {"ICO", kIcon},
        {"GIF", kGif},
    };
    const auto found = kWriters.find(text_case::UpperAscii(path_text::Extension(outputName)));
    return found == kWriters.end() ? WriterTraits{} : found->second;
}

bool TurnsSideways(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// `upright` within what the writer holds, and at least 1 px a side.
NewSize Bounded(NewSize upright, SizeI source, const WriterTraits& writer)
{
    if (writer.largestSide > 0) {
        const SizeI from = upright.resizeNeeded ? upright.size : source;
        const FitResult fit = ShrinkToFit(from, {0, 0, writer.largestSide, writer.largestSide});
        if (fit.changed)
            upright = {fit.size, true};
    }
    upright.size.cx = std::max(upright.size.cx, 1);
    upright.size.cy = std::max(upright.size.cy, 1);
    return upright;
}

std::string SizeText(const char* format, std::int64_t width, std::int64_t height)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(width), static_cast<long long>(height));
    return text;
}

// Whether the picture as stored lies on its side against the size a plan resizes to: the EXIF
// orientation and the plan's own turn each swap the sides.
int StoredOrientation(const ImageHeader& header, const PicturePlan& plan)
{
    const bool sideways = TurnsSideways(header.orientation) != (plan.quarterTurns % 2 == 1);
    return sideways ? 6 : 1;
}

// The hint for a JPEG decoder to scale towards while decoding, for the picture's `target` as it
// shows; none when the decoder would not at least halve it. The hint asks for the whole picture at
// the scale that gives the part the plan's cut keeps that size.
std::optional<SizeI> HintFor(const ImageHeader& header, const PicturePlan& plan, const NewSize& target,
                             std::int64_t halvesOfTarget)
{
    if (!target.resizeNeeded || header.format != "JPEG")
        return std::nullopt;
    const SizeI stored = Turned(target.size, StoredOrientation(header, plan));
    const SizeI kept = Turned(plan.cutSize, header.orientation);
    // In 64 bits: a hint over a target near the int limit must not wrap into a small one. Rounded
    // up, so that the decoder is never asked for less.
    const auto hint = [halvesOfTarget](std::int64_t target, std::int64_t whole, int kept) {
        const std::int64_t halves = 2 * std::max<std::int64_t>(kept, 1);
        return (target * halvesOfTarget * whole + halves - 1) / halves;
    };
    const std::int64_t hintWidth = hint(stored.cx, header.width, kept.cx);
    const std::int64_t hintHeight = hint(stored.cy, header.height, kept.cy);
    if (hintWidth * kShrinkOnLoadFactor > header.width || hintHeight * kShrinkOnLoadFactor > header.height)
        return std::nullopt;
    return SizeI{static_cast<int>(hintWidth), static_cast<int>(hintHeight)};
}

// The hint in halves of the new size for the output `outputName` at the options' quality; an
// unset quality is the library's choice, which may be high.
std::int64_t HintHalvesFor(const std::string& outputName, const OutputOptions& options)
{
    const int quality = QualityFor(options, path_text::Extension(outputName));
    const int lossyBelow = TraitsOf(outputName).lossyBelow;
    return quality > 0 && quality < lossyBelow ? kLossyHintHalves : kHintHalves;
}

bool IsPaged(const ImageHeader& header, const std::vector<PicturePlan>& pages)
{
    return !pages.empty() && pages.size() == header.pageSizes.size();
}

// The plan's resize within what the writer holds.
NewSize BoundedTarget(const PicturePlan& plan, const WriterTraits& writer)
{
    return Bounded(plan.resize, Turned(plan.cutSize, plan.quarterTurns % 2 ? 6 : 1), writer);
}

// The library turns a picture by the orientation it holds, which its coders take from the file
// only for some formats; the header's, read where the library reads none, is told to it first.
void AddTurn(std::vector<std::string>& args, int orientation)
{
    constexpr const char* kOrientationNames[] = {"TopRight", "BottomRight", "BottomLeft", "LeftTop",
                                                 "RightTop", "RightBottom", "LeftBottom"};
    if (orientation < 2 || orientation > 8)
        return;
    args.insert(args.end(), {"-orient", kOrientationNames[orientation - 2], "-auto-orient"});
}

// The cut, the filter, the resize and its sharpening, on the picture as stored before it is turned;
// the picture right after the resize also goes to `resizedName` where one is given.
void AddResize(std::vector<std::string>& args, const PicturePlan& plan, const NewSize& target,
               const ImageHeader& header, const OutputOptions& options, const std::string& resizedName = {})
{
    AddCut(args, plan, header.orientation);
    if (!target.resizeNeeded)
        return;
    const SizeI stored = Turned(target.size, StoredOrientation(header, plan));
    AddFilter(args, options.filter);
    args.insert(args.end(), {"-resize", SizeText("!%lldx%lld", stored.cx, stored.cy)});
    if (!resizedName.empty())
        args.insert(args.end(), {"-write", resizedName});
    AddSharpen(args, plan, options.sharpen);
}

// A picture's own steps, in their order: cut and resize as stored, turned upright, then the plan's
// turns and its box, and the watermark on the finished picture. Pages of unequal size each take
// their own, as each would alone.
void AddPictureSteps(std::vector<std::string>& args, const PicturePlan& plan, const NewSize& target,
                     const ImageHeader& header, const OutputOptions& options, const std::string& resizedName = {})
{
    AddResize(args, plan, target, header, options, resizedName);
    AddTurn(args, header.orientation);
    AddTurns(args, plan);
    AddBoxFinish(args, plan, options.padColour);
    if (options.watermark.Any()) {
        const SizeI shown = plan.box != BoxMode::Fit || !target.resizeNeeded ? plan.Result() : target.size;
        AddWatermark(args, options.watermark, shown, header.cmyk);
    }
}

void AddColourConversion(std::vector<std::string>& args, const ImageHeader& header, const WriterTraits& writer,
                         bool toSrgb)
{
    const bool cmykLost = header.cmyk && (toSrgb || !writer.holdsCmyk);
    const bool profileLost = header.colourProfile && (toSrgb || !writer.keepsProfile);
    if (!cmykLost && !profileLost)
        return;
    // A first profile on a picture without one is only attached; the next converts through it.
    if (!header.colourProfile)
        args.insert(args.end(), {"-profile", kGenericCmykProfile});
    args.insert(args.end(), {"-profile", kSrgbProfile});
}

// Settings of the writer: `quality` where above 0, else the options' quality for the format.
void AddWriterSettings(std::vector<std::string>& args, const std::string& outputName, const WriterTraits& writer,
                       const OutputOptions& options, int quality)
{
    if (quality <= 0)
        quality = QualityFor(options, path_text::Extension(outputName));
    if (quality > 0)
        args.insert(args.end(), {"-quality", std::to_string(quality)});
    if (options.progressive && writer.progressive)
        args.insert(args.end(), {"-interlace", "Plane"});
    if (writer.accuracy)
        args.insert(args.end(), {"-define", writer.accuracy});
}

// Settings of the writer and what the metadata keeps, last before the output's name.
void AddOutputOptions(std::vector<std::string>& args, const std::string& outputName, const WriterTraits& writer,
                      const OutputOptions& options)
{
    AddWriterSettings(args, outputName, writer, options, 0);
    if (options.metadata == MetadataPolicy::Keep)
        return;
    // What the library writes of a picture's profiles and comment, in whatever format; the
    // copyright notice that Remove keeps is written back from the source afterwards.
    args.insert(args.end(), {"+profile", options.metadata == MetadataPolicy::Remove ? "!icc,*" : "*"});
    args.insert(args.end(), {"+set", "comment"});
}

}  // namespace

SizeI Turned(SizeI size, int orientation)
{
    if (TurnsSideways(orientation))
        return {size.cy, size.cx};
    return size;
}

SizeI UprightSize(const ImageHeader& header)
{
    return Turned({header.width, header.height}, header.orientation);
}

std::vector<PicturePlan> PagePlans(const ImageHeader& header, const ProjectConfig& record, const OutputOptions& options)
{
    std::vector<PicturePlan> plans;
    for (const SizeI page : header.pageSizes)
        plans.push_back(PlanPicture(record, options, Turned(page, header.orientation)));
    return plans;
}

std::vector<NewSize> ResultSizes(const std::string& outputName, const ImageHeader& header, const PicturePlan& plan,
                                 const std::vector<PicturePlan>& pages)
{
    const WriterTraits writer = TraitsOf(outputName);
    if (!IsPaged(header, pages))
        return {BoundedTarget(plan, writer)};
    std::vector<NewSize> sizes;
    for (const PicturePlan& page : pages)
        sizes.push_back(BoundedTarget(page, writer));
    return sizes;
}

bool IsAnimation(const ImageHeader& header)
{
    return header.frames > 1 && (header.format == "GIF" || header.format == "WEBP");
}

std::optional<SizeI> DecodeSizeHint(const std::string& outputName, const ImageHeader& header, const PicturePlan& plan,
                                    const OutputOptions& options, const std::vector<PicturePlan>& pages)
{
    if (IsPaged(header, pages))
        return std::nullopt;
    return HintFor(header, plan, ResultSizes(outputName, header, plan).front(), HintHalvesFor(outputName, options));
}

std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          const ImageHeader& header, const PicturePlan& plan,
                                          const std::vector<PicturePlan>& pages, const OutputOptions& options,
                                          const std::string& resizedName)
{
    const WriterTraits writer = TraitsOf(outputName);
    const std::vector<NewSize> sizes = ResultSizes(outputName, header, plan, pages);
    std::vector<std::string> args{"convert"};
    if (IsPaged(header, pages)) {
        for (std::size_t page = 0; page < sizes.size(); ++page) {
            args.insert(args.end(), {"(", inputName + "[" + std::to_string(page) + "]"});
            AddPictureSteps(args, pages[page], sizes[page], header, options);
            args.push_back(")");
        }
    } else {
        const NewSize& target = sizes.front();
        if (const std::optional<SizeI> hint = HintFor(header, plan, target, HintHalvesFor(outputName, options)))
            args.insert(args.end(), {"-define", SizeText("jpeg:size=%lldx%lld", hint->cx, hint->cy)});
        args.push_back(inputName);
        if (IsAnimation(header))
            args.push_back("-coalesce");
        AddPictureSteps(args, plan, target, header, options, resizedName);
    }
    AddColourConversion(args, header, writer, options.toSrgb || options.metadata == MetadataPolicy::RemoveAll);
    if (writer.opaque)
        args.insert(args.end(), {"-background", "white", "-alpha", "remove"});
    // Whole frames would make the file several times larger: each becomes again only what changed.
    if (writer.animates && IsAnimation(header))
        args.insert(args.end(), {"-layers", "Optimize"});
    AddOutputOptions(args, outputName, writer, options);
    args.push_back(outputName);
    return args;
}

bool ResizesFrom(const ImageHeader& header, const PicturePlan& larger, const NewSize& largerTarget,
                 const PicturePlan& smaller, const NewSize& smallerTarget)
{
    if (!largerTarget.resizeNeeded || !smallerTarget.resizeNeeded || larger.cut != smaller.cut)
        return false;
    const SizeI from = Turned(largerTarget.size, StoredOrientation(header, larger));
    const SizeI to = Turned(smallerTarget.size, StoredOrientation(header, smaller));
    return from.cx >= to.cx && from.cy >= to.cy;
}

std::vector<std::string> EncodeArguments(const std::string& inputName, const std::string& outputName,
                                         const OutputOptions& options, int quality)
{
    std::vector<std::string> args{"convert", inputName};
    AddWriterSettings(args, outputName, TraitsOf(outputName), options, quality);
    args.push_back(outputName);
    return args;
}

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoded_size.h"
#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/failures/failure_text.h"
#include "core/run/file_conversion.h"
#include "support/resize_plan.h"

#include <climits>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <jpeglib.h>

#include "convert_fixture.h"

namespace {

using Args = std::vector<std::string>;

// A JPEG output at a quality whose decoder hint is one and a half times the new size.
OutputOptions LossyJpeg()
{
    OutputOptions options;
    options.jpegQuality = 75;
    return options;
}

ImageHeader HeaderOf(SizeI size, bool jpeg)
{
    ImageHeader header;
    header.width = size.cx;
    header.height = size.cy;
    header.format = jpeg ? "JPEG" : "PNG";
    header.frames = 1;
    return header;
}

TEST(ConvertArguments, SizeHintOnlyForJpegsThatCanBeHalvedOnLoad)
{
    const NewSize vga{{640, 480}, true};
    const struct {
        const char* name;
        SizeI source;
        bool jpeg;
        NewSize newSize;
        Args expected;
    } cases[] = {
        {"large photo", {4000, 3000}, true, vga,
         {"convert", "-define", "jpeg:size=1280x960", "in", "-resize", "!640x480", "out"}},
        {"exactly four times", {2560, 1920}, true, vga,
         {"convert", "-define", "jpeg:size=1280x960", "in", "-resize", "!640x480", "out"}},
        {"one side short of four times", {2559, 1920}, true, vga, {"convert", "in", "-resize", "!640x480", "out"}},
        // Half a pixel rounds up: the decoder is never asked for less than twice.
        {"odd side", {4000, 3000}, true, {{640, 427}, true},
         {"convert", "-define", "jpeg:size=1280x854", "in", "-resize", "!640x427", "out"}},
        {"not a jpeg", {4000, 3000}, false, vga, {"convert", "in", "-resize", "!640x480", "out"}},
        {"no resize", {4000, 3000}, true, {{4000, 3000}, false}, {"convert", "in", "out"}},
        {"stretched", {8000, 800}, true, {{100, 300}, true}, {"convert", "in", "-resize", "!100x300", "out"}},
        // The hint over this target no longer fits an int: the arithmetic must not wrap into a small one.
        {"huge target", {4000, 3000}, true, {{INT_MAX, INT_MAX}, true},
         {"convert", "in", "-resize", "!2147483647x2147483647", "out"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertArguments("in", "out", HeaderOf(c.source, c.jpeg), ResizePlan(HeaderOf(c.source, c.jpeg), c.newSize)), c.expected) << c.name;
}

// One and a half times the new size only where the output's own loss hides it: a JPEG written
// below quality 90. Lossless outputs, WebP, high or unset qualities keep twice.
TEST(ConvertArguments, SizeHintIsSmallerOnlyForJpegsBelowQualityNinety)
{
    const struct {
        const char* output;
        int quality;
        SizeI source;
        std::optional<SizeI> hint;
    } cases[] = {
        {"out.jpg", 75, {4000, 3000}, SizeI{960, 720}},
        {"out.jpg", 89, {4000, 3000}, SizeI{960, 720}},
        {"out.jpg", 75, {1920, 1440}, SizeI{960, 720}},  // three times is enough to halve
        {"out.jpg", 75, {1919, 1440}, std::nullopt},
        {"out.jpg", 90, {4000, 3000}, SizeI{1280, 960}},
        {"out.jpg", 0, {4000, 3000}, SizeI{1280, 960}},  // the library's choice may be high
        {"out.png", 75, {4000, 3000}, SizeI{1280, 960}},
        {"out.webp", 75, {4000, 3000}, SizeI{1280, 960}},
    };
    for (const auto& c : cases) {
        OutputOptions options;
        options.jpegQuality = options.webpQuality = c.quality;
        const ImageHeader header = HeaderOf(c.source, true);
        EXPECT_EQ(DecodeSizeHint(c.output, header, ResizePlan(header, {{640, 480}, true}), options), c.hint)
            << c.output << " at " << c.quality << ", " << c.source.cx;
    }
}

// Mean absolute error over all channels as a fraction of full scale (0 same, 1 opposite).
double MeanAbsoluteError(const std::string& a, const std::string& b)
{
    const ImagePtr first = ProbeImage(a, false);
    const ImagePtr second = ProbeImage(b, false);
    if (!first || !second)
        return 1.0;
    double distortion = 1.0;
    ExceptionInfo* exception = AcquireExceptionInfo();
    GetImageDistortion(first.get(), second.get(), MeanAbsoluteErrorMetric, &distortion, exception);
    DestroyExceptionInfo(exception);
    return distortion;
}

// A photo-like source: smooth shading, hard edges and fine noise, stored as a JPEG.
void WritePhoto(const std::string& path, int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", size, "gradient:orange-navy", "-fill", "white", "-draw",
                                   "circle 600,500 600,150", "-fill", "black", "-draw", "rectangle 100,900 1500,960",
                                   "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "92", path}));
}

class ShrinkOnLoadTest : public ConvertFixture {};

// The size hint decodes at a DCT scale; the result must be the same picture as from a full decode
// within 1% mean absolute error (a barely visible difference; a wrong crop, shift or colour is far
// above it), with exactly the same size.
TEST_F(ShrinkOnLoadTest, OutputMatchesAFullDecodeWithinOnePercent)
{
    const std::string photo = In("photo.jpg");
    WritePhoto(photo, 1600, 1200);
    const NewSize newSize{{200, 150}, true};
    const Args hinted = ConvertArguments(photo, Out("hinted.png"), HeaderOf({1600, 1200}, true), ResizePlan(HeaderOf({1600, 1200}, true), newSize));
    ASSERT_EQ(hinted[1], "-define");
    ASSERT_TRUE(RunConvertCommand(hinted));
    ASSERT_TRUE(RunConvertCommand(ConvertArguments(photo, Out("full.png"), HeaderOf({1600, 1200}, false), ResizePlan(HeaderOf({1600, 1200}, false), newSize))));
    EXPECT_EQ(Width(Out("hinted.png")), 200);
    EXPECT_EQ(Height(Out("hinted.png")), 150);
    const double error = MeanAbsoluteError(Out("hinted.png"), Out("full.png"));
    EXPECT_LT(error, 0.01);
    // Identical outputs would mean the hint was not taken and this test compared nothing.
    EXPECT_GT(error, 0.0);
}

// At one quality, a JPEG output must be closer to its picture than the library's own writer makes
// it by default (the fast integer DCT). Both are measured against the same lossless source.
TEST_F(ShrinkOnLoadTest, JpegOutputsTakeTheAccurateDct)
{
    const std::string source = In("photo.png");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "300x200", "gradient:orange-navy", "-seed", "3", "-attenuate",
                                   "0.5", "+noise", "Gaussian", source}));
    const std::string ours = Out("ours.jpg");
    const std::string usual = Out("usual.jpg");
    OutputOptions options;
    options.jpegQuality = 75;
    ASSERT_TRUE(RunConvertCommand(ConvertArguments(source, ours, HeaderOf({300, 200}, false), ResizePlan(HeaderOf({300, 200}, false), {{300, 200}, false}), {},
                                                   options)));
    ASSERT_TRUE(RunConvertCommand({"convert", source, "-quality", "75", usual}));
    EXPECT_LT(MeanAbsoluteError(source, ours), MeanAbsoluteError(source, usual));
}

// Rows of a w x h colour JPEG written one at a time, so that a picture the library would refuse
// to hold whole costs the test little memory.
bool WriteLargeJpeg(const std::string& path, int width, int height)
{
    struct Failure {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } failure{};
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<Failure*>(common->err)->jump, 1);
    };
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<JSAMPLE>(x * 255 / width);
            row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / height);
            row[x * 3 + 2] = static_cast<JSAMPLE>((x / 500 + y / 500) % 2 ? 200 : 40);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A 100 MP photo converts with the default record: the size hint brings its decode within the
// library's limits. A JPEG wider than the limits that cannot be scaled on load fails alone.
TEST_F(ShrinkOnLoadTest, HugePhotosConvertAndImagesBeyondTheLimitsFailAlone)
{
    record = DefaultProjectConfig();
    SetFieldText(record.outputFormat.extension, "jpg");
    SetFieldText(record.outputFolder, Out());
    ASSERT_TRUE(WriteLargeJpeg(In("huge.jpg"), 20000, 5000));
    const std::vector<std::string> small = MakeSources(1);
    Run({In("huge.jpg"), small[0]});
    EXPECT_EQ(target.results, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    EXPECT_EQ(Width(Out("huge.jpg")), 640);
    EXPECT_EQ(Height(Out("huge.jpg")), 160);

    // 40000 pixels across is beyond the program's width limit, and a 20000 x 50 target leaves the
    // decoder nothing to halve. Decoding workers run under limits of their own that let such a
    // panorama through.
    ASSERT_TRUE(WriteLargeJpeg(In("wide.jpg"), 40000, 100));
    record.newWidth = 20000;
    record.newHeight = 50;
    record.askBeforeOverwrite = 0;
    DecoderPool::Shared().Replace([] { return std::make_unique<InProcessDecoder>(); });
    target = RecordingObserver();
    Run({In("wide.jpg"), small[0]});
    EXPECT_EQ(target.results, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
    // The library only says "no images defined" here: the reason is what we know of the picture.
    EXPECT_EQ(FailureText(target.finished[0].failure),
              "wider than the allowed " + std::to_string(GetMagickResourceLimit(WidthResource)) + " px");
    EXPECT_FALSE(std::filesystem::exists(Out("wide.jpg")));

    DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{}));
    target = RecordingObserver();
    Run({In("wide.jpg"), small[0]});
    EXPECT_EQ(target.results, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    EXPECT_EQ(Width(Out("wide.jpg")), 20000);
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}



// A small JPEG whose frame header (SOF) claims `width` x `height`: its data ends long before such
// a picture would, as in a damaged file.
bool WriteForgedJpeg(const std::string& path, std::uint16_t width, std::uint16_t height)
{
    if (!RunConvertCommand({"convert", "-size", "16x16", "gradient:red-blue", path}))
        return false;
    std::string bytes = ReadFileBytes(path);
    for (std::size_t at = 2; at + 9 <= bytes.size();) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        const std::size_t length = static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]);
        if (marker == 0xC0) {
            const char size[4] = {char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF)};
            bytes.replace(at + 5, 4, size, 4);
            return WriteFileBytes(path, bytes);
        }
        at += 2 + length;
    }
    return false;
}

// A picture past the library's area limit is refused from its header before a pixel is decoded:
// the library would decode it into its disk cache (for minutes, at the size of the damaged file
// below) and convert it or fail only then. A JPEG that its decoder scales down on the way counts
// at that size.
TEST_F(ShrinkOnLoadTest, HeadersPastTheAreaLimitAreRefusedBeforeDecoding)
{
    DecoderPool::Shared().Replace([] { return std::make_unique<InProcessDecoder>(); });
    ASSERT_TRUE(WriteTestImage(In("small.jpg"), 40, 40));
    ASSERT_TRUE(WriteTestImage(In("scaled.jpg"), 80, 80));
    const MagickSizeType limit = GetMagickResourceLimit(AreaResource);
    SetMagickResourceLimit(AreaResource, 1000);
    record.resize = 0;
    Run({In("small.jpg")});
    record.resize = 1;  // 80 x 80 into 10 x 10: decoded at a quarter, 20 x 20
    target = RecordingObserver();
    Run({In("scaled.jpg")});
    SetMagickResourceLimit(AreaResource, limit);
    EXPECT_EQ(target.results, (std::vector<std::pair<int, bool>>{{0, true}}));
    EXPECT_TRUE(std::filesystem::exists(Out("scaled.png")));
    EXPECT_FALSE(std::filesystem::exists(Out("small.png")));

    // The damaged camera file's header, in the decoding workers: refused as larger than they
    // allow, unless the size hint brings its decode within them; its damage is then the reason.
    DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{}));
    ASSERT_TRUE(WriteForgedJpeg(In("forged.jpg"), 49157, 27397));
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized" : "as it is");
        record.resize = resized ? 1 : 0;
        target = RecordingObserver();
        Run({In("forged.jpg")});
        ASSERT_EQ(target.finished.size(), 1u);
        const Failure& failure = target.finished[0].failure;
        EXPECT_EQ(failure.kind, resized ? FailureKind::DamagedData : FailureKind::TooLarge) << FailureText(failure);
        if (!resized) {
            EXPECT_EQ(FailureText(failure), "larger than the allowed 1000000000 pixels");
        }
        EXPECT_FALSE(std::filesystem::exists(Out("forged.png")));
    }
}

// The run's budget counts a hinted JPEG at the size its decoder gives (HintedDecodeSize): the size
// the library reads it at with the same hint, at each of the decoder's scales and its rounding.
TEST_F(ShrinkOnLoadTest, HintedDecodeSizeIsTheSizeTheDecoderGives)
{
    const struct {
        SizeI source;
        NewSize target;
        SizeI decoded;
    } cases[] = {
        {{2000, 1500}, {{640, 480}, true}, {1000, 750}},   // a half
        {{3000, 2250}, {{640, 480}, true}, {1125, 844}},   // three eighths, rounded up
        {{4352, 2448}, {{640, 360}, true}, {1088, 612}},   // a quarter
        {{2600, 1950}, {{320, 240}, true}, {650, 488}},    // a quarter from a fifth
        {{3000, 2000}, {{200, 133}, true}, {375, 250}},    // an eighth, the least
        {{2500, 1700}, {{200, 100}, true}, {313, 213}},    // stretched: the nearer side decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.cx << "x" << c.source.cy);
        const std::string photo = In("photo.jpg");
        ASSERT_TRUE(WriteLargeJpeg(photo, c.source.cx, c.source.cy));
        const ImageHeader header = HeaderOf(c.source, true);
        const std::optional<SizeI> hint = DecodeSizeHint("out.jpg", header, ResizePlan(header, c.target), LossyJpeg());
        ASSERT_TRUE(hint);
        const ImagePtr read = ProbeImageScaled(photo, true, static_cast<std::size_t>(hint->cx),
                                               static_cast<std::size_t>(hint->cy));
        ASSERT_TRUE(read);
        EXPECT_EQ((SizeI{static_cast<int>(read->columns), static_cast<int>(read->rows)}), c.decoded);
        EXPECT_EQ(HintedDecodeSize(c.source, *hint), c.decoded);
    }
}

// The JPEG size hint of a fill is taken on the side fill resizes to, before its crop; a crop's on
// the part it keeps; and a crop of a small part, where a hint would leave too few pixels, gets none.
TEST(PictureOperationArguments, SizeHintFollowsTheCut)
{
    ImageHeader header;
    header.width = 4000;
    header.height = 3000;
    header.format = "JPEG";
    header.frames = 1;
    ProjectConfig record = DefaultProjectConfig();
    const struct {
        const char* name;
        int boxW, boxH;
        std::function<void(OutputOptions&)> set;
        std::optional<SizeI> hint;
    } cases[] = {
        {"fit", 400, 400, [](OutputOptions&) {}, SizeI{600, 450}},
        {"fill", 400, 400, [](OutputOptions& o) { o.boxMode = BoxMode::Fill; }, SizeI{800, 600}},
        {"crop ratio", 300, 300, [](OutputOptions& o) { o.cropRatio = {1, 1, Anchor::Centre}; }, SizeI{600, 450}},
        {"small part", 300, 300, [](OutputOptions& o) { o.cropMargins = {45, 45, 45, 45, true}; }, std::nullopt},
        {"fill of a small part", 300, 300,
         [](OutputOptions& o) {
             o.boxMode = BoxMode::Fill;
             o.cropMargins = {40, 40, 40, 40, true};
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        record.newWidth = c.boxW;
        record.newHeight = c.boxH;
        OutputOptions options;
        c.set(options);
        const PicturePlan plan = PlanPicture(record, options, UprightSize(header));
        EXPECT_EQ(DecodeSizeHint("out.jpg", header, plan, LossyJpeg()), c.hint) << c.name;
    }
}

}  // namespace

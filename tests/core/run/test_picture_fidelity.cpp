// What a person sees in the outputs of sources that a bare "read, resize, write" gets wrong:
// turned photos, optimised animations, CMYK and wide-gamut colour, transparency in JPEG, icons
// and slivers.

#include <cstdlib>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "core/imaging/source_file.h"
#include "support/resize_plan.h"

#include "convert_fixture.h"
#include "support/test_raw_file.h"

namespace {

constexpr const char* kProfiles = "/usr/share/color/icc/ghostscript/";

// Colour samples of a lossy file: within `tolerance` of the expected value on each channel.
void ExpectNear(const Rgb& seen, const Rgb& expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(seen.red, expected.red, tolerance) << where;
    EXPECT_NEAR(seen.green, expected.green, tolerance) << where;
    EXPECT_NEAR(seen.blue, expected.blue, tolerance) << where;
}

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kLime{0, 255, 0};

struct Frames {
    std::size_t count = 0;
    std::vector<SizeI> sizes;
    std::vector<std::size_t> delays;
};

Frames FramesOf(const std::string& path)
{
    Frames frames;
    const ImagePtr images = ProbeImage(path, false);
    for (const Image* frame = images.get(); frame; frame = GetNextImageInList(frame)) {
        ++frames.count;
        frames.sizes.push_back({static_cast<int>(frame->columns), static_cast<int>(frame->rows)});
        frames.delays.push_back(frame->delay);
    }
    return frames;
}

std::string PropertyOf(const std::string& path, const char* name)
{
    const ImagePtr image = ProbeImage(path, false);
    const char* value = image ? GetImageProperty(image.get(), name) : nullptr;
    return value ? value : "";
}

class PictureFidelityTest : public ConvertFixture {
protected:
    void Fit(int width, int height, const char* format)
    {
        record.newWidth = width;
        record.newHeight = height;
        SetFieldText(record.outputFormat.extension, format);
    }
};

// A 60 x 40 picture stored with a red mark in its top left corner, tagged with each orientation:
// fitted into 30 x 30, it must come out at the upright size with the mark in the corner where a
// viewer shows it, and a JPEG output must not ask to be turned again.
TEST_F(PictureFidelityTest, TurnedPhotosComeOutUprightAndFitTheBox)
{
    const struct {
        int orientation;
        SizeI size;
        int markX, markY;  // the corner of the mark in the 20 x 30 or 30 x 20 output
    } cases[] = {
        {1, {30, 20}, 0, 0}, {2, {30, 20}, 1, 0}, {3, {30, 20}, 1, 1}, {4, {30, 20}, 0, 1},
        {5, {20, 30}, 0, 0}, {6, {20, 30}, 1, 0}, {7, {20, 30}, 1, 1}, {8, {20, 30}, 0, 1},
    };
    Fit(30, 30, "png");
    for (const auto& c : cases) {
        const std::string name = "turned" + std::to_string(c.orientation) + ".jpg";
        const std::string source =
            Make(name, {"-size", "60x40", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 15,15", "-quality", "95"});
        ASSERT_TRUE(AddExifOrientation(source, c.orientation));
        const std::vector<std::string> written = Convert(source);
        ASSERT_EQ(written.size(), 1u) << name;
        EXPECT_EQ(Width(written[0]), c.size.cx) << name;
        EXPECT_EQ(Height(written[0]), c.size.cy) << name;
        const int right = c.size.cx - 3;
        const int bottom = c.size.cy - 3;
        const int x = c.markX ? right : 2;
        const int y = c.markY ? bottom : 2;
        ExpectNear(PixelAt(written[0], x, y), kRed, 40, name + " mark");
        ExpectNear(PixelAt(written[0], c.markX ? 2 : right, c.markY ? 2 : bottom), kBlue, 40, name + " far corner");
    }

    // The list shows the size the header states; the conversion turns it.
    const SourceFile six(In("turned6.jpg"));
    const HeaderResult header = DecoderPool::Shared().Acquire()->ReadHeader(six);
    ASSERT_TRUE(header.header);
    EXPECT_EQ(header.header->width, 60);
    EXPECT_EQ(header.header->orientation, 6);

    Fit(30, 30, "jpg");
    const std::vector<std::string> jpeg = Convert(In("turned6.jpg"));
    ASSERT_EQ(jpeg.size(), 1u);
    EXPECT_EQ(Width(jpeg[0]), 20);
    EXPECT_EQ(PropertyOf(jpeg[0], "exif:Orientation"), "1");
}

// Turning costs a full-size rotate when done before the resize: it comes after it, on the size the
// decoder was asked for, which is the upright box turned back.
TEST_F(PictureFidelityTest, TurningComesAfterTheResize)
{
    ImageHeader header;
    header.width = 4000;
    header.height = 3000;
    header.format = "JPEG";
    header.frames = 1;
    header.orientation = 6;
    EXPECT_EQ(ConvertArguments("in", "out.png", header, ResizePlan(header, {{480, 640}, true})),
              (std::vector<std::string>{"convert", "-define", "jpeg:size=1280x960", "in", "-resize", "!640x480",
                                        "-orient", "RightTop", "-auto-orient", "out.png"}));
}

// A GIF whose later frames are 10 x 10 patches over a 40 x 40 first frame: every output frame
// is the whole picture at the new size, with the animation's timing. A GIF output stores later
// frames as patches again, so it is made whole to be looked at.
TEST_F(PictureFidelityTest, OptimisedAnimationsStayWholePictures)
{
    const std::string source =
        Make("anim.gif", {"-size", "40x40", "xc:blue", "(", "-size", "10x10", "xc:red", "-repage", "40x40+30+30", ")",
                          "(", "-size", "10x10", "xc:lime", "-repage", "40x40+0+0", ")", "-set", "delay", "20"});
    ASSERT_EQ(FramesOf(source).sizes[2], (SizeI{10, 10}));  // stored as a patch

    Fit(20, 20, "gif");
    const std::vector<std::string> gif = Convert(source);
    ASSERT_EQ(gif.size(), 1u);
    const Frames stored = FramesOf(gif[0]);
    ASSERT_EQ(stored.count, 3u);
    EXPECT_LT(stored.sizes[2].cx, 20);  // a patch again
    EXPECT_EQ(stored.delays[2], 20u);
    const std::string whole = Out("whole.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", gif[0], "-coalesce", whole}));

    Fit(20, 20, "png");
    const std::vector<std::string> png = Convert(source);
    ASSERT_EQ(png.size(), 3u);

    const struct {
        std::string file;
        std::size_t frame;
    } lastFrames[] = {{whole, 2}, {png[2], 0}};
    for (const auto& [file, frame] : lastFrames) {
        const ImagePtr images = ProbeImage(file, false);
        const Image* last = images ? GetImageFromList(images.get(), static_cast<ssize_t>(frame)) : nullptr;
        ASSERT_TRUE(last) << file;
        EXPECT_EQ((SizeI{static_cast<int>(last->columns), static_cast<int>(last->rows)}), (SizeI{20, 20})) << file;
        ExpectNear(PixelAt(file, 2, 2, frame), kLime, 2, file + ": patch of the last frame");
        ExpectNear(PixelAt(file, 17, 17, frame), kRed, 2, file + ": patch kept from before");
        ExpectNear(PixelAt(file, 10, 10, frame), kBlue, 2, file + ": first frame under them");
    }
}

// A banner whose last frame ends without its block terminator, as some encoders leave it: the
// library's GIF reader has every frame's pixels by then and reads it whole, where its ping insists
// on the missing block. It is listed, shown and converted like any other animation.
TEST_F(PictureFidelityTest, AnimationThatOnlyAReadTakesIsListedAndConverts)
{
    std::vector<std::string> args;
    for (const char* colour : {"red", "lime", "blue", "yellow"})
        for (int i = 0; i < 4; ++i)
            args.insert(args.end(), {"-size", "40x20", std::string("xc:") + colour});
    const std::string banner = Make("banner.gif", args);
    std::string bytes = ReadFileBytes(banner);
    ASSERT_TRUE(bytes.ends_with(std::string("\0;", 2)));
    bytes.erase(bytes.size() - 2, 1);
    ASSERT_TRUE(WriteFileBytes(banner, bytes));
    ASSERT_EQ(FramesOf(banner).count, 16u);

    const SourceFile source(banner);
    const HeaderResult header = DecoderPool::Shared().Acquire()->ReadHeader(source);
    ASSERT_TRUE(header.header) << FailureText(header.failure);
    EXPECT_EQ(header.header->width, 40);
    EXPECT_EQ(header.header->height, 20);
    EXPECT_EQ(header.header->frames, 16u);
    const auto preview = DecoderPool::Shared().Acquire()->Preview(source, {0, 0, 40, 20});
    const auto* picture = std::get_if<PreviewPicture>(&preview);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.pixels[10 * 40 + 20] & 0xFFFFFFu, 0xFF0000u);

    Fit(20, 20, "gif");
    const std::vector<std::string> written = Convert(banner);
    ASSERT_EQ(written.size(), 1u);
    const Frames frames = FramesOf(written[0]);
    EXPECT_EQ(frames.count, 16u);
    // Frame 12 is the first yellow one, which changes every pixel: stored whole.
    ExpectNear(PixelAt(written[0], 10, 5, 12), {255, 255, 0}, 8, "first yellow frame");
}

// Pages of a TIFF and the images of an icon are separate pictures of their own sizes: each is
// resized as it would be alone, and none is laid over the first.
TEST_F(PictureFidelityTest, PagesKeepTheirOwnContentAndProportions)
{
    const struct {
        const char* name;
        const char* format;
        SizeI expected[2];
    } cases[] = {
        {"pages.tif", "tif", {{20, 20}, {20, 5}}},
        {"icon.ico", "ico", {{20, 20}, {20, 5}}},
        {"icon-to-png.ico", "png", {{20, 20}, {20, 5}}},
    };
    for (const auto& c : cases) {
        const std::string source =
            Make(c.name, {"-size", "40x40", "xc:red", "(", "-size", "80x20", "xc:blue", ")"});
        Fit(20, 20, c.format);
        const std::vector<std::string> written = Convert(source);
        const bool paged = written.size() == 1;
        const std::string second = paged ? written.at(0) : written.at(1);
        const std::size_t frame = paged ? 1 : 0;
        EXPECT_EQ(paged ? FramesOf(written.at(0)).count : written.size(), 2u) << c.name;
        EXPECT_EQ(FramesOf(written.at(0)).sizes.at(0), c.expected[0]) << c.name;
        EXPECT_EQ(FramesOf(second).sizes.at(frame), c.expected[1]) << c.name;
        ExpectNear(PixelAt(second, 0, 0, frame), kBlue, 2, c.name);
        ExpectNear(PixelAt(second, 19, 4, frame), kBlue, 2, c.name);
    }
}

// Cyan ink: through a real press profile it is a mid blue; the library's own formula would give
// (0, 255, 255). A source that embeds a profile converts through that one: Ghostscript's
// PostScript profile does map cyan to (0, 255, 255), which the generic profile would not.
TEST_F(PictureFidelityTest, CmykBecomesSrgbThroughAProfileWhereTheOutputCannotHoldIt)
{
    const std::string bare = Make("cmyk.jpg", {"-size", "40x40", "xc:cyan", "-colorspace", "CMYK", "-quality", "95"});
    const std::string profiled = Make("cmyk-profiled.jpg", {"-size", "40x40", "xc:cyan", "-colorspace", "CMYK",
                                                            "-profile", std::string(kProfiles) + "ps_cmyk.icc",
                                                            "-quality", "95"});
    Fit(20, 20, "png");
    ExpectNear(PixelAt(Convert(bare).at(0), 5, 5), {0, 176, 240}, 8, "generic profile");
    ExpectNear(PixelAt(Convert(profiled).at(0), 5, 5), {0, 255, 255}, 8, "embedded profile");

    Fit(20, 20, "jpg");
    EXPECT_EQ(PropertyOf(Convert(bare).at(0), "jpeg:colorspace"), "4");  // JCS_CMYK: still CMYK
}

// A green in Adobe RGB: JPEG 2000 cannot keep the profile, so its numbers are made sRGB; PNG keeps
// the profile and the numbers with it.
TEST_F(PictureFidelityTest, AWideGamutProfileIsAppliedWhereTheWriterDropsIt)
{
    const std::string source = Make("wide.jpg", {"-size", "20x20", "xc:rgb(61,140,59)", "-profile",
                                                 std::string(kProfiles) + "a98.icc", "-quality", "95"});
    Fit(10, 10, "jp2");
    ExpectNear(PixelAt(Convert(source).at(0), 5, 5), {0, 141, 49}, 6, "jp2");
    Fit(10, 10, "png");
    const std::string png = Convert(source).at(0);
    ExpectNear(PixelAt(png, 5, 5), {61, 140, 59}, 6, "png");
    const ImagePtr image = ProbeImage(png, false);
    ASSERT_TRUE(image);
    EXPECT_NE(GetImageProfile(image.get(), "icc"), nullptr);
}

// Transparent on the left, half-transparent red on the right.
TEST_F(PictureFidelityTest, TransparencyIsLaidOverWhiteInJpeg)
{
    const std::string source = Make("alpha.png", {"-size", "40x20", "xc:none", "-fill", "rgba(255,0,0,0.5)", "-draw",
                                                  "rectangle 20,0 39,19"});
    Fit(40, 20, "jpg");
    const std::string jpeg = Convert(source).at(0);
    ExpectNear(PixelAt(jpeg, 5, 10), {255, 255, 255}, 4, "transparent");
    ExpectNear(PixelAt(jpeg, 30, 10), {255, 128, 128}, 8, "half red");
    Fit(40, 20, "png");
    const ImagePtr png = ProbeImage(Convert(source).at(0), false);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->matte);
}

// Sizes the output's format or the pixel grid cannot take: an icon holds at most 256 px a side,
// and no side is less than a pixel.
TEST_F(PictureFidelityTest, OutputSizesStayWithinWhatCanBeWritten)
{
    const struct {
        const char* name;
        SizeI source;
        const char* format;
        bool resize;
        float scale;  // 0: the record's 640 x 480 box
        SizeI expected;
    } cases[] = {
        {"photo.png", {640, 480}, "ico", true, 0, {256, 192}},
        {"unresized.png", {300, 600}, "ico", false, 0, {128, 256}},
        {"small-icon.png", {48, 32}, "ico", true, 0, {48, 32}},
        {"sliver.png", {1, 5000}, "png", true, 0, {1, 480}},
        {"thin.png", {1, 200}, "png", true, 0.1f, {1, 20}},
    };
    for (const auto& c : cases) {
        const std::string source = In(c.name);
        ASSERT_TRUE(WriteTestImage(source, c.source.cx, c.source.cy));
        record = DefaultProjectConfig();
        SetFieldText(record.outputFolder, Out());
        SetFieldText(record.outputFormat.extension, c.format);
        record.resize = c.resize;
        if (c.scale > 0) {
            record.resizeMode = Percentage;
            record.scale = c.scale;
        }
        const std::vector<std::string> written = Convert(source);
        ASSERT_EQ(written.size(), 1u) << c.name;
        EXPECT_EQ(Width(written[0]), c.expected.cx) << c.name;
        EXPECT_EQ(Height(written[0]), c.expected.cy) << c.name;
    }
}

// Camera raw through LibRaw in the workers: listed with the sensor's size, converted in the camera's
// colours and turned upright, from the half-size decode where the target allows (32 x 32) and the
// full one where not (100 x 100), and previewed upright.
TEST_F(PictureFidelityTest, CameraRawIsListedConvertedAndPreviewedUpright)
{
    const struct {
        int orientation;
        int box;
        SizeI size;
    } cases[] = {{1, 32, {32, 24}}, {6, 32, {24, 32}}, {1, 100, {100, 75}}, {6, 100, {75, 100}}};
    for (const auto& c : cases) {
        const std::string name = "IMG_" + std::to_string(c.orientation) + "_" + std::to_string(c.box) + ".dng";
        ASSERT_TRUE(WriteTestRawFile(In(name), {c.orientation}));
        const SourceFile source(In(name));
        const HeaderResult header = DecoderPool::Shared().Acquire()->ReadHeader(source);
        ASSERT_TRUE(header.header) << name << ": " << FailureText(header.failure);
        EXPECT_EQ(header.header->format, "DNG");
        EXPECT_EQ(header.header->width, kTestRawWidth);
        EXPECT_EQ(header.header->orientation, c.orientation);

        Fit(c.box, c.box, "png");
        const std::vector<std::string> written = Convert(In(name));
        ASSERT_EQ(written.size(), 1u) << name;
        const ImagePtr image = ProbeImage(written[0], false);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ((SizeI{static_cast<int>(image->columns), static_cast<int>(image->rows)}), c.size) << name;
        // The sensor's left band is red: on the left as stored, at the top once turned a quarter.
        const int w = c.size.cx;
        const int h = c.size.cy;
        const bool turned = c.orientation == 6;
        EXPECT_EQ(ColourAt(*image, turned ? w / 2 : w / 6, turned ? h / 6 : h / 2), "red") << name;
        EXPECT_EQ(ColourAt(*image, w / 2, h / 2), "grey") << name;
        EXPECT_EQ(ColourAt(*image, turned ? w / 2 : w * 5 / 6, turned ? h * 5 / 6 : h / 2), "blue") << name;

        const auto preview = DecoderPool::Shared().Acquire()->Preview(source, {0, 0, 100, 100});
        const auto* picture = std::get_if<PreviewPicture>(&preview);
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->bitmap.width < picture->bitmap.height, turned) << name;
    }
}

}  // namespace

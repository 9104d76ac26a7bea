// Watermarks through real conversions: where the mark's pixels are, how large they are against
// the output's shorter side, how opaque, on every frame, and words drawn exactly as given.

#include <algorithm>
#include <cmath>

#include "core/decoding/watermark_arguments.h"
#include "core/platform/byte_writer.h"

#include "convert_fixture.h"

namespace {

using Args = std::vector<std::string>;

struct Box {
    int left = -1;
    int top = -1;
    int right = -1;  // inclusive
    int bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The pixels of frame `frame` that differ from its black background: the box around them and
// their brightest red sample.
struct Mark {
    Box box;
    int brightest = 0;
};

Mark MarkOf(const std::string& path, std::size_t frame = 0, bool animation = false)
{
    ImageInfo* info = AcquireImageInfo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    CopyMagickString(info->filename, path.c_str(), MaxTextExtent);
    Image* read = ReadImage(info, exception);
    // An animation's frame as a viewer shows it: later GIF frames are stored as patches.
    Image* images = read && animation ? CoalesceImages(read, exception) : read;
    if (read && animation)
        DestroyImageList(read);
    Mark mark;
    const Image* image = images ? GetImageFromList(images, static_cast<ssize_t>(frame)) : nullptr;
    for (ssize_t y = 0; image && y < static_cast<ssize_t>(image->rows); ++y) {
        const PixelPacket* row = GetVirtualPixels(image, 0, y, image->columns, 1, exception);
        for (ssize_t x = 0; row && x < static_cast<ssize_t>(image->columns); ++x) {
            const int red = ScaleQuantumToChar(GetPixelRed(row + x));
            if (red < 40)
                continue;
            Box& b = mark.box;
            b.left = b.left < 0 ? int(x) : std::min(b.left, int(x));
            b.top = b.top < 0 ? int(y) : std::min(b.top, int(y));
            b.right = std::max(b.right, int(x));
            b.bottom = std::max(b.bottom, int(y));
            mark.brightest = std::max(mark.brightest, red);
        }
    }
    if (images)
        DestroyImageList(images);
    DestroyExceptionInfo(exception);
    DestroyImageInfo(info);
    return mark;
}

class WatermarkTest : public ConvertFixture {
protected:
    void SetUp() override
    {
        ConvertFixture::SetUp();
        // Fits 200 x 200 and never enlarges: 400 x 300 becomes 200 x 150, 120 x 200 stays.
        record.resize = 1;
        record.newWidth = 200;
        record.newHeight = 200;
        options.watermark.size = 20;
        options.watermark.margin = 10;
        options.watermark.opacity = 100;
    }

    std::string Black(const std::string& name, int width, int height)
    {
        return Make(name, {"-size", std::to_string(width) + "x" + std::to_string(height), "xc:black"});
    }

    // A 40 x 20 logo: opaque red, or red on its left half and transparent on its right.
    std::string Logo(const std::string& name, bool halfTransparent = false)
    {
        Args args{"-size", "40x20", "xc:red"};
        if (halfTransparent)
            args = {"-size", "40x20", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 19,19"};
        return Make(name, args);
    }

    Mark MarkedOutput(const std::string& source, std::size_t frame = 0, bool animation = false)
    {
        const std::vector<std::string> written = Convert(source);
        if (written.size() != 1)
            return {};
        const Mark mark = MarkOf(written[0], frame, animation);
        std::filesystem::remove(written[0]);
        return mark;
    }
};

struct Output {
    const char* name;
    int width, height;  // of the source
    int shownWidth, shownHeight;  // of the output
};

const Output kOutputs[] = {{"landscape", 400, 300, 200, 150}, {"portrait", 120, 200, 120, 200}};
const Anchor kCorners[] = {Anchor::NorthWest, Anchor::NorthEast, Anchor::SouthWest, Anchor::SouthEast};

bool AtWest(Anchor a)
{
    return a == Anchor::NorthWest || a == Anchor::SouthWest;
}

bool AtNorth(Anchor a)
{
    return a == Anchor::NorthWest || a == Anchor::NorthEast;
}

// Distances of the box from the edges the anchor names.
std::pair<int, int> FromCorner(const Box& box, Anchor anchor, const Output& out)
{
    return {AtWest(anchor) ? box.left : out.shownWidth - 1 - box.right,
            AtNorth(anchor) ? box.top : out.shownHeight - 1 - box.bottom};
}

// The logo fits a square of 20% of the shorter side (150: 30 x 15; 120: 24 x 12) at a margin of
// 10% of it (15; 12), to the pixel.
TEST_F(WatermarkTest, LogoSitsInEachCornerAtAShareOfTheShorterSide)
{
    options.watermark.image = Logo("logo.png");
    for (const Output& out : kOutputs) {
        const std::string source = Black(std::string(out.name) + ".png", out.width, out.height);
        const int shorter = std::min(out.shownWidth, out.shownHeight);
        for (const Anchor anchor : kCorners) {
            options.watermark.anchor = anchor;
            const std::string name = std::string(out.name) + " " + AnchorName(anchor);
            const Mark mark = MarkedOutput(source);
            EXPECT_EQ(mark.box.Width(), shorter / 5) << name;
            EXPECT_EQ(mark.box.Height(), shorter / 10) << name;
            EXPECT_EQ(FromCorner(mark.box, anchor, out), std::make_pair(shorter / 10, shorter / 10)) << name;
            EXPECT_GT(mark.brightest, 250) << name;
        }
    }
}

// The words' font size is 20% of the shorter side: their capitals stand about 0.73 of it, the
// same share on both outputs, and sit in the corner just inside the margin (the font's side
// bearing, ascent above the capitals and descent below the baseline add a little).
TEST_F(WatermarkTest, TextSitsInEachCornerAtAShareOfTheShorterSide)
{
    options.watermark.text = "HH";
    for (const Output& out : kOutputs) {
        const std::string source = Black(std::string(out.name) + ".png", out.width, out.height);
        const int shorter = std::min(out.shownWidth, out.shownHeight);
        const double points = shorter / 5.0;
        for (const Anchor anchor : kCorners) {
            options.watermark.anchor = anchor;
            const std::string name = std::string(out.name) + " " + AnchorName(anchor);
            const Mark mark = MarkedOutput(source);
            ASSERT_GE(mark.box.left, 0) << name;
            EXPECT_NEAR(mark.box.Height() / points, 0.73, 0.06) << name;
            EXPECT_NEAR(mark.box.Width() / points, 1.5, 0.2) << name;
            const auto [x, y] = FromCorner(mark.box, anchor, out);
            const int margin = shorter / 10;
            EXPECT_GE(x, margin) << name;
            EXPECT_LE(x, margin + 0.15 * points) << name;
            EXPECT_GE(y, margin) << name;
            EXPECT_LE(y, margin + 0.3 * points) << name;
            EXPECT_GT(mark.brightest, 250) << name;
        }
    }
}

// A logo's own transparency is kept and the mark's opacity lies on top of it: half opaque red
// over black is half red, and the logo's transparent half leaves the picture as it was.
TEST_F(WatermarkTest, OpacityAndTheLogosTransparencyBlendWithThePicture)
{
    const std::string source = Black("photo.png", 400, 300);
    options.watermark.anchor = Anchor::NorthWest;
    options.watermark.opacity = 50;
    options.watermark.image = Logo("alpha.png", true);
    Mark mark = MarkedOutput(source);
    EXPECT_EQ(mark.box.Width(), 15) << "only the logo's opaque half shows";
    EXPECT_EQ(mark.box.Height(), 15);
    EXPECT_NEAR(mark.brightest, 128, 4);

    options.watermark.image.clear();
    options.watermark.text = "HH";
    options.watermark.colour = "#f00";
    mark = MarkedOutput(source);
    EXPECT_GT(mark.box.Width(), 10);
    EXPECT_NEAR(mark.brightest, 128, 4);
}

// Every frame of an animation gets the mark, and every page of a file whose pages differ in size
// gets it at the share of its own page.
TEST_F(WatermarkTest, EveryFrameAndPageIsMarked)
{
    options.watermark.image = Logo("logo.png");
    options.watermark.anchor = Anchor::SouthEast;
    const std::string animation = Make("anim.gif", {"-size", "400x300", "xc:black", "xc:black", "-loop", "0"});
    SetFieldText(record.outputFormat.extension, "gif");
    for (const std::size_t frame : {0u, 1u}) {
        const Mark mark = MarkedOutput(animation, frame, true);
        EXPECT_EQ(mark.box.Width(), 30) << "frame " << frame;
        EXPECT_EQ(mark.box.right, 200 - 1 - 15) << "frame " << frame;
    }

    SetFieldText(record.outputFormat.extension, "tif");
    const std::string pages = Make("pages.tif", {"-size", "400x300", "xc:black", "-size", "100x100", "xc:black"});
    const std::vector<std::string> written = Convert(pages);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(MarkOf(written[0], 0).box.Width(), 30);
    EXPECT_EQ(MarkOf(written[0], 1).box.Width(), 20) << "the 100 x 100 page keeps its size";
    EXPECT_EQ(MarkOf(written[0], 1).box.right, 100 - 1 - 10);
}

// A CMYK picture that stays CMYK gets the mark in its own colours: a white logo is no ink at
// all, and the picture beside it keeps its inks (sRGB samples laid on as they are would read as
// full cyan, magenta and yellow).
TEST_F(WatermarkTest, ACmykPictureGetsTheMarkInItsOwnColours)
{
    const std::string source = Make("press.jpg", {"-size", "400x200", "xc:#336699", "-colorspace", "CMYK"});
    SetFieldText(record.outputFormat.extension, "jpg");
    options.watermark.image = Make("white.png", {"-size", "40x20", "xc:white"});
    options.watermark.anchor = Anchor::NorthWest;
    options.watermark.size = 50;
    options.watermark.margin = 0;
    const std::vector<std::string> written = Convert(source);
    ASSERT_EQ(written.size(), 1u);
    const Rgb none{0, 0, 0};
    const Rgb inks = PixelAt(source, 10, 10);
    const struct {
        int x, y;
        Rgb cmy;
    } samples[] = {{10, 10, none}, {45, 20, none}, {150, 80, inks}, {60, 10, inks}};
    for (const auto& sample : samples) {
        const Rgb seen = PixelAt(written[0], sample.x, sample.y);
        EXPECT_NEAR(seen.red, sample.cmy.red, 8) << sample.x << "," << sample.y << " " << seen;
        EXPECT_NEAR(seen.green, sample.cmy.green, 8) << sample.x << "," << sample.y << " " << seen;
        EXPECT_NEAR(seen.blue, sample.cmy.blue, 8) << sample.x << "," << sample.y << " " << seen;
    }
}

// Texts the library would read meaning into are drawn as they stand: each output is the same as
// the library drawing the text escaped by hand. A file the words name exists, so that an "@"
// taken as the library takes it would draw that file's contents, or be refused by the policy.
TEST_F(WatermarkTest, WordsAreDrawnExactlyAsGiven)
{
    const std::string named = dir.Path("words.txt");
    ASSERT_TRUE(WriteFileBytes(named, "X"));
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"%[fx:1+1] %[exif:Model] 100%", "%%[fx:1+1] %%[exif:Model] 100%%"},
        {"@" + named, "\\@" + named},
        {"  @" + named, "\\ \\ \\@" + named},
        {"a\\nb \\\\ c\\", "a\\\\nb \\\\\\\\ c\\\\"},
        {"-size 1x1 out.png", "-size 1x1 out.png"},
    };
    const std::string source = Black("photo.png", 400, 300);
    options.watermark.anchor = Anchor::Centre;
    options.watermark.size = 8;
    for (const auto& c : cases) {
        options.watermark.text = c.text;
        const std::vector<std::string> written = Convert(source);
        ASSERT_EQ(written.size(), 1u) << c.text;
        ASSERT_TRUE(RunConvertCommand({"convert", source, "-resize", "200x150!", "-font", kMarkFont, "-pointsize",
                                       "12", "-fill", "#ffffffff", "-gravity", "Center", "-annotate", "+0+0",
                                       c.escaped, Out("reference.png")}))
            << c.text;
        const Mark mark = MarkOf(written[0]);
        const Mark reference = MarkOf(Out("reference.png"));
        EXPECT_GT(mark.box.Width(), 40) << c.text << ": the words themselves, not what they name";
        EXPECT_EQ(mark.box.left, reference.box.left) << c.text;
        EXPECT_EQ(mark.box.right, reference.box.right) << c.text;
        EXPECT_EQ(mark.box.Height(), reference.box.Height()) << c.text;
        EXPECT_EQ(Width(written[0]), 200) << c.text;
        std::filesystem::remove(written[0]);
    }
}

}  // namespace

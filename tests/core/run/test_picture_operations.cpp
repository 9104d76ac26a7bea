// Cut, turn, fill, pad and filter through real conversions: each output is held against the same
// operation done by the library step by step on the upright source, with every geometry written
// out in pixels, so that a wrong anchor, rounding or order shows as a wrong size or colour.

#include <functional>

#include "core/decoding/convert_arguments.h"

#include "convert_fixture.h"

namespace {

using Args = std::vector<std::string>;

// Alpha is written out because this file's ExpectNear compares it too, so an opaque expected
// colour also rejects an output pixel that came out transparent.
const Rgb kWhite{255, 255, 255, 255};
const Rgb kRed{255, 0, 0, 255};
const Rgb kLime{0, 255, 0, 255};
const Rgb kBlue{0, 0, 255, 255};

// The checks are non-fatal: a wrong pixel reports every channel that is off, and the caller goes
// on to its next sample point.
void ExpectNear(const Rgb& seen, const Rgb& expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(seen.red, expected.red, tolerance) << where << " " << seen;
    EXPECT_NEAR(seen.green, expected.green, tolerance) << where << " " << seen;
    EXPECT_NEAR(seen.blue, expected.blue, tolerance) << where << " " << seen;
    EXPECT_NEAR(seen.alpha, expected.alpha, tolerance) << where << " alpha";
}

// A file that cannot be read gives an empty size instead of a crash, so callers see it as a failed
// size comparison.
SizeI SizeOf(const std::string& path)
{
    const ImagePtr image = ProbeImage(path, true);
    return image ? SizeI{static_cast<int>(image->columns), static_cast<int>(image->rows)} : SizeI{};
}

// The same size, and the same colours on a grid over the whole picture, its corners included.
void ExpectSamePicture(const std::string& output, const std::string& reference, int tolerance, const std::string& name)
{
    // The reference is measured and checked first: if neither file could be read, both sizes would
    // be empty and compare equal. The equality check then has to pass before sampling, since the
    // sample points are computed from the reference and used on both pictures.
    const SizeI size = SizeOf(reference);
    ASSERT_GT(size.cx, 0) << name;
    ASSERT_EQ(SizeOf(output), size) << name;
    constexpr int kSteps = 6;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            // Multiplying before dividing keeps both ends exact: step 0 is pixel 0 and step 6 is
            // the last pixel. For a width of 60 the columns are 0, 9, 19, 29, 39, 49 and 59. A
            // side shorter than 7 pixels just samples some pixels twice.
            const int x = (size.cx - 1) * i / kSteps;
            const int y = (size.cy - 1) * j / kSteps;
            ExpectNear(PixelAt(output, x, y), PixelAt(reference, x, y), tolerance,
                       name + " at " + std::to_string(x) + "," + std::to_string(y));
        }
}

// A test sets the inherited record and options, then calls ExpectLike, which converts with
// whatever they hold at that moment. Settings therefore have to be complete before the call, and a
// test that loops over cases has to reset what an earlier case changed.
class PictureOperationsTest : public ConvertFixture {
protected:
    // 120 x 80 as stored, in quarters: red, lime above, blue, yellow below.
    std::string Quarters(const std::string& name)
    {
        // No two quarters share a colour, so a wrong turn, mirror or anchor moves a colour that
        // the grid samples. Rectangle ends are inclusive: 0 to 59 is 60 columns, exactly half the
        // width, and yellow is what remains of the canvas.
        return Make(name, {"-size", "120x80", "xc:yellow", "-fill", "red", "-draw", "rectangle 0,0 59,39", "-fill",
                           "lime", "-draw", "rectangle 60,0 119,39", "-fill", "blue", "-draw", "rectangle 0,40 59,79",
                           "-quality", "95"});
    }

    void Box(int width, int height)
    {
        record.resize = 1;
        record.newWidth = width;
        record.newHeight = height;
    }

    // The one output of `source`, held against `steps` done by the library on it made upright.
    void ExpectLike(const std::string& source, const Args& steps, int tolerance, const std::string& name)
    {
        // The conversion under test and the reference both start from the same source file but
        // reach the result by separate routes. The assertions end only this helper, so a calling
        // loop continues with its next case after a failure.
        const std::vector<std::string> written = Convert(source);
        ASSERT_EQ(written.size(), 1u) << name;
        // The library leaves a transposed picture's page offset behind; the steps count from 0,0.
        Args reference{"convert", source, "-auto-orient", "+repage"};
        // The caller's steps go after the turn and the page reset, so their offsets count in the
        // upright picture. The reference is a PNG, which adds no loss of its own to the
        // comparison.
        reference.insert(reference.end(), steps.begin(), steps.end());
        reference.push_back(Out("reference.png"));
        ASSERT_TRUE(RunConvertCommand(reference)) << name;
        ExpectSamePicture(written[0], Out("reference.png"), tolerance, name);
        // Callers convert the same source again for the next case, so the output is removed to
        // keep one case's file from being taken for another's.
        std::filesystem::remove(written[0]);
    }
};

// The two halves of a case have to describe the same operation: the setter in the converter's own
// settings, the steps in plain library arguments with sizes and offsets worked out by hand.
struct OperationCase {
    const char* name;
    std::function<void(ProjectConfig&, OutputOptions&)> set;
    Args steps;  // on the upright 120 x 80 source
};

// Every box mode and operation on one picture, each output to the pixel. The fill anchor acts on
// the side that overflows; noEnlarge keeps fill from scaling up (it then cuts to the box or less)
// and pad from scaling up (it still pads to the box); matchLongSides turns the box to the picture.
TEST_F(PictureOperationsTest, EachOperationGivesItsPictureToThePixel)
{
    // Builds a setter for the cases that need a box. The returned lambda captures by value because
    // it is stored in the table and runs long after this call's parameters are gone. It leaves
    // noEnlarge and matchLongSides alone, so those keep their defaults unless a case changes them.
    const auto box = [](int w, int h, BoxMode mode, Anchor anchor = Anchor::Centre, const char* colour = "white") {
        return [=](ProjectConfig& r, OutputOptions& o) {
            r.resize = 1;
            r.newWidth = w;
            r.newHeight = h;
            o.boxMode = mode;
            o.fillAnchor = anchor;
            o.padColour = colour;
        };
    };
    // Fill scales by the larger of the two side ratios, then cuts. For 120 x 80 into 60 x 60 that
    // is 0.75, giving 90 x 60, and the 30 spare columns put a centred cut at 15. The 33 x 17 box
    // gives 33 x 22, where half of the 5 spare rows is 2.5 and the cut starts at row 3. Pad scales
    // by the smaller ratio: 60 x 40 in the same box, with 10 rows added above and below.
    const OperationCase cases[] = {
        {"fit", box(60, 60, BoxMode::Fit), {"-resize", "60x40!"}},
        {"fill centre", box(60, 60, BoxMode::Fill), {"-resize", "90x60!", "-crop", "60x60+15+0", "+repage"}},
        {"fill west", box(40, 80, BoxMode::Fill, Anchor::West), {"-crop", "40x80+0+0", "+repage"}},
        {"fill east", box(40, 80, BoxMode::Fill, Anchor::East), {"-crop", "40x80+80+0", "+repage"}},
        {"fill south-east", box(40, 80, BoxMode::Fill, Anchor::SouthEast), {"-crop", "40x80+80+0", "+repage"}},
        {"fill north", box(120, 40, BoxMode::Fill, Anchor::North), {"-crop", "120x40+0+0", "+repage"}},
        {"fill south-west", box(120, 40, BoxMode::Fill, Anchor::SouthWest), {"-crop", "120x40+0+40", "+repage"}},
        {"fill odd box", box(33, 17, BoxMode::Fill), {"-resize", "33x22!", "-crop", "33x17+0+3", "+repage"}},
        {"fill no larger", box(100, 100, BoxMode::Fill), {"-crop", "100x80+10+0", "+repage"}},
        {"fill enlarged",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(100, 100, BoxMode::Fill)(r, o);
             // Covering 100 x 100 takes a scale of 1.25, to 150 x 100, with 25 columns cut from
             // each side. The case before this one has the same box but keeps the default, so it
             // stays at 80 rows and only loses width.
             r.noEnlarge = 0;
         },
         {"-resize", "150x100!", "-crop", "100x100+25+0", "+repage"}},
        {"fill long sides",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(40, 120, BoxMode::Fill)(r, o);
             // The picture is wider than high, so the 40 x 120 box is used as 120 x 40. The width
             // already fits, and the 40 spare rows are split into 20 above and 20 below.
             r.matchLongSides = 1;
         },
         {"-crop", "120x40+0+20", "+repage"}},
        {"pad white", box(60, 60, BoxMode::Pad), {"-resize", "60x40!", "-bordercolor", "white", "-border", "0x10"}},
        {"pad colour", box(61, 61, BoxMode::Pad, Anchor::Centre, "#ff00ff"),
         {"-resize", "61x41!", "-bordercolor", "#ff00ff", "-border", "0x10"}},
        {"pad no larger", box(200, 100, BoxMode::Pad, Anchor::Centre, "black"),
         {"-bordercolor", "black", "-border", "40x10"}},
        {"crop ratio", [](ProjectConfig&, OutputOptions& o) { o.cropRatio = {1, 1, Anchor::Centre}; },
         {"-crop", "80x80+20+0", "+repage"}},
        {"crop ratio east", [](ProjectConfig&, OutputOptions& o) { o.cropRatio = {1, 2, Anchor::East}; },
         {"-crop", "40x80+80+0", "+repage"}},
        {"crop ratio north", [](ProjectConfig&, OutputOptions& o) { o.cropRatio = {3, 1, Anchor::North}; },
         {"-crop", "120x40+0+0", "+repage"}},
        {"margins in pixels", [](ProjectConfig&, OutputOptions& o) { o.cropMargins = {10, 20, 5, 30, false}; },
         {"-crop", "70x65+30+10", "+repage"}},
        {"margins in percent", [](ProjectConfig&, OutputOptions& o) { o.cropMargins = {25, 0, 0, 50, true}; },
         {"-crop", "60x60+60+20", "+repage"}},
        // 33% of 120 and of 80 px: the library keeps 67% of each side, rounded to the nearest pixel.
        {"margins in odd percent", [](ProjectConfig&, OutputOptions& o) { o.cropMargins = {33, 0, 0, 33, true}; },
         {"-crop", "80x54+40+26", "+repage"}},
        {"odd percent then fill",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(40, 40, BoxMode::Fill, Anchor::East)(r, o);
             // The rounded size of the cut feeds the fill: 80 x 54 covers 40 x 40 at a scale of
             // 40/54, which makes it 59 x 40, and the east anchor leaves 19 columns off the left.
             // Planning the fill from unrounded sides could land on another pixel.
             o.cropMargins = {33, 0, 0, 33, true};
         },
         {"-crop", "80x54+40+26", "+repage", "-resize", "59x40!", "-crop", "40x40+19+0", "+repage"}},
        {"margins then fill",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(30, 30, BoxMode::Fill, Anchor::West)(r, o);
             // Margins are given as top, right, bottom, left. Taking 20 rows off the bottom leaves
             // 120 x 60, and the fill is worked out from that, at a scale of one half. From the
             // uncut picture it would be 45 x 30 before the cut.
             o.cropMargins = {0, 0, 20, 0, false};
         },
         {"-crop", "120x60+0+0", "+repage", "-resize", "60x30!", "-crop", "30x30+0+0", "+repage"}},
        {"rotate 90", [](ProjectConfig&, OutputOptions& o) { o.rotate = 90; }, {"-rotate", "90"}},
        {"rotate 180", [](ProjectConfig&, OutputOptions& o) { o.rotate = 180; }, {"-rotate", "180"}},
        {"rotate 270", [](ProjectConfig&, OutputOptions& o) { o.rotate = 270; }, {"-rotate", "270"}},
        {"flip", [](ProjectConfig&, OutputOptions& o) { o.flip = true; }, {"-flip"}},
        {"flop", [](ProjectConfig&, OutputOptions& o) { o.flop = true; }, {"-flop"}},
        {"rotate then flip",
         [](ProjectConfig&, OutputOptions& o) {
             // The order shows in the colours only, since either way the output is 80 x 120.
             // Turning first and then flipping puts yellow in the top left corner; flipping first
             // would put red there.
             o.rotate = 90;
             o.flip = true;
         },
         {"-rotate", "90", "-flip"}},
        {"turn to the box",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(40, 60, BoxMode::Fit)(r, o);
             // The picture is wide and the box is high, so it gets a quarter turn to 80 x 120 and
             // then fits 40 x 60 exactly. Unturned, it would fit at only 40 x 27.
             o.turnToBox = true;
         },
         {"-rotate", "90", "-resize", "40x60!"}},
        {"rotate and fill",
         [&](ProjectConfig& r, OutputOptions& o) {
             box(80, 60, BoxMode::Fill, Anchor::North)(r, o);
             // The box applies to the turned picture: 80 x 120 already has the box's width, so
             // nothing is scaled and the north anchor keeps the top 60 rows.
             o.rotate = 90;
         },
         {"-rotate", "90", "-crop", "80x60+0+0", "+repage"}},
    };
    const std::string source = Quarters("quarters.png");
    for (const OperationCase& c : cases) {
        // Each case starts from defaults because its setter names only what it changes; margins or
        // a turn left from the case before would otherwise carry over. The fresh record also loses
        // the output folder and format, which are set again. Resizing is off until a box setter
        // turns it on, so the other cases show the size of the cut or turn alone.
        record = DefaultProjectConfig();
        record.resize = 0;
        SetFieldText(record.outputFormat.extension, "png");
        SetFieldText(record.outputFolder, Out());
        options = OutputOptions{};
        c.set(record, options);
        ExpectLike(source, c.steps, 6, c.name);
    }
}

// A photo stored turned or mirrored under each EXIF orientation: the cut is decided on the picture
// as it shows, so the same part of the upright picture comes out of every one.
TEST_F(PictureOperationsTest, CutsTakeThePartOfTheUprightPicture)
{
    const struct {
        const char* name;
        std::function<void(ProjectConfig&, OutputOptions&)> set;
        // The expected steps depend on the upright size, since half of the orientations show the
        // 120 x 80 file as 80 x 120. The south-east square, for example, starts at 40,0 in the
        // wide picture and at 0,40 in the high one.
        std::function<Args(SizeI upright)> steps;
    } cuts[] = {
        {"ratio north-west", [](ProjectConfig&, OutputOptions& o) { o.cropRatio = {1, 1, Anchor::NorthWest}; },
         [](SizeI) { return Args{"-crop", "80x80+0+0", "+repage"}; }},
        {"ratio south-east", [](ProjectConfig&, OutputOptions& o) { o.cropRatio = {1, 1, Anchor::SouthEast}; },
         [](SizeI u) { return Args{"-crop", "80x80+" + std::to_string(u.cx - 80) + "+" + std::to_string(u.cy - 80), "+repage"}; }},
        {"pixel margins", [](ProjectConfig&, OutputOptions& o) { o.cropMargins = {10, 4, 0, 30, false}; },
         [](SizeI u) { return Args{"-crop", std::to_string(u.cx - 34) + "x" + std::to_string(u.cy - 10) + "+30+10", "+repage"}; }},
        {"percent margins", [](ProjectConfig&, OutputOptions& o) { o.cropMargins = {0, 0, 25, 50, true}; },
         [](SizeI u) {
             // With 25% off the bottom and 50% off the left, the right half of the upper three
             // quarters remains: 60 x 60 at 60,0 from the wide picture, 40 x 90 at 40,0 from the
             // high one.
             return Args{"-crop", std::to_string(u.cx / 2) + "x" + std::to_string(u.cy * 3 / 4) + "+" + std::to_string(u.cx / 2) + "+0", "+repage"};
         }},
        {"margins then rotate",
         [](ProjectConfig&, OutputOptions& o) {
             // The margin is taken from the left of the upright picture before the added turn. A
             // cut made after the turn would remove a different edge.
             o.cropMargins = {0, 0, 0, 40, false};
             o.rotate = 270;
         },
         [](SizeI u) { return Args{"-crop", std::to_string(u.cx - 40) + "x" + std::to_string(u.cy) + "+40+0", "+repage", "-rotate", "270"}; }},
        {"fill south-east",
         [](ProjectConfig& r, OutputOptions& o) {
             r.resize = 1;
             o.boxMode = BoxMode::Fill;
             o.fillAnchor = Anchor::SouthEast;
         },
         [](SizeI u) {
             // The 40 x 40 box is half of the shorter side, 80, so covering it halves both sides:
             // 60 x 40 or 40 x 60. The south-east anchor then drops the 20 spare columns on the
             // left or the 20 spare rows at the top.
             const std::string half = std::to_string(u.cx / 2) + "x" + std::to_string(u.cy / 2) + "!";
             return Args{"-resize", half, "-crop", "40x40+" + std::to_string(u.cx / 2 - 40) + "+" + std::to_string(u.cy / 2 - 40), "+repage"};
         }},
        {"pad after a turn",
         [](ProjectConfig& r, OutputOptions& o) {
             r.resize = 1;
             r.newWidth = 60;
             r.newHeight = 60;
             o.boxMode = BoxMode::Pad;
             o.rotate = 90;
         },
         [](SizeI u) {
             // A wide picture is 80 x 120 after the turn and fits the 60 x 60 box as 40 x 60, so
             // the padding goes left and right. A high one ends up wide and is padded above and
             // below.
             const bool wide = u.cx > u.cy;  // and upright after the turn
             return Args{"-rotate", "90", "-resize", wide ? "40x60!" : "60x40!", "-bordercolor", "white", "-border", wide ? "10x0" : "0x10"};
         }},
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string source = Quarters("turned" + std::to_string(orientation) + ".jpg");
        ASSERT_TRUE(AddExifOrientation(source, orientation));
        // Orientations 5 to 8 include a quarter turn, which swaps the stored sides; 1 to 4 only
        // mirror or turn by half and keep them.
        const SizeI upright = orientation >= 5 ? SizeI{80, 120} : SizeI{120, 80};
        for (const auto& cut : cuts) {
            // Only the options and these three record fields are reset between cuts. A new cut
            // that changes another field of the record needs it reset here as well.
            options = OutputOptions{};
            record.resize = 0;
            record.newWidth = 40;
            record.newHeight = 40;
            cut.set(record, options);
            ExpectLike(source, cut.steps(upright), 3, cut.name + std::string(", orientation ") + std::to_string(orientation));
        }
    }
}

// The optimised animation of the fidelity tests (later frames are patches): every frame is cut or
// padded as the whole picture it shows.
TEST_F(PictureOperationsTest, AnimationsAreCutAndPaddedFrameByFrame)
{
    // The last frame holds only the 10 x 10 lime patch. Seen whole, it also shows the red patch of
    // the second frame at the bottom right and the blue of the first, so its colours depend on all
    // three frames.
    const std::string source =
        Make("anim.gif", {"-size", "40x40", "xc:blue", "(", "-size", "10x10", "xc:red", "-repage", "40x40+30+30", ")",
                          "(", "-size", "10x10", "xc:lime", "-repage", "40x40+0+0", ")", "-set", "delay", "20"});
    // The points are in output pixels. Padding 40 x 40 to 60 x 40 shifts the picture right by 10,
    // so 47,37 is source point 37,37, in the red patch. Filling scales by 1.5 to 60 x 60 and keeps
    // the top 40 rows; the red patch starts at row 45 and is gone. The margin removes the left 20
    // columns and the lime patch with them, and the remaining 20 x 40 already fits the box.
    const struct {
        const char* name;
        std::function<void(OutputOptions&)> set;
        SizeI size;
        std::vector<std::pair<SizeI, Rgb>> lastFrame;  // points of the last frame and their colour
    } cases[] = {
        {"pad", [](OutputOptions& o) { o.boxMode = BoxMode::Pad; }, {60, 40},
         {{{2, 2}, kWhite}, {{12, 2}, kLime}, {{47, 37}, kRed}, {{57, 37}, kWhite}, {{30, 20}, kBlue}}},
        {"fill north", [](OutputOptions& o) {
             o.boxMode = BoxMode::Fill;
             o.fillAnchor = Anchor::North;
         },
         {60, 40}, {{{2, 2}, kLime}, {{50, 15}, kBlue}, {{57, 37}, kBlue}}},
        {"margins", [](OutputOptions& o) { o.cropMargins = {0, 0, 0, 20, false}; }, {20, 40},
         {{{2, 2}, kBlue}, {{17, 37}, kRed}}},
    };
    record.newWidth = 60;
    record.newHeight = 40;
    // Filling a 60 x 40 box from 40 x 40 frames needs enlarging; with noEnlarge on, the fill would
    // stay 40 px wide.
    record.noEnlarge = 0;
    for (const char* format : {"png", "gif"}) {
        SetFieldText(record.outputFormat.extension, format);
        for (const auto& c : cases) {
            options = OutputOptions{};
            c.set(options);
            const std::string name = c.name + std::string(" into ") + format;
            const std::vector<std::string> written = Convert(source);
            ASSERT_EQ(written.size(), format == std::string("png") ? 3u : 1u) << name;
            const std::string whole = Out("whole.png");
            // A GIF comes back as one file whose frames may be patches, so it is made whole and
            // split into whole-0.png to whole-2.png. For PNG output the last file is a single
            // frame and lands in whole.png, without a number.
            ASSERT_TRUE(RunConvertCommand({"convert", written.back(), "-coalesce", "+adjoin", whole})) << name;
            const std::string last = format == std::string("png") ? whole : Out("whole-2.png");
            for (const std::string& frame : format == std::string("png") ? written : std::vector<std::string>{
                                                                                     Out("whole-0.png"), Out("whole-1.png"), last})
                EXPECT_EQ(SizeOf(frame), c.size) << name << " " << frame;
            // Checking the colours of the last frame is enough to catch a lost earlier one,
            // because the red and blue points come from the frames below it.
            for (const auto& [point, colour] : c.lastFrame)
                ExpectNear(PixelAt(last, point.cx, point.cy), colour, 2, name + " at " + std::to_string(point.cx));
            for (const std::string& file : written)
                std::filesystem::remove(file);
        }
    }
}

// Pages of unequal size are each planned alone: each takes its own quarter turn to the box and its
// own fill, which a small page does not enlarge.
TEST_F(PictureOperationsTest, PagesOfUnequalSizeTakeTheirOwnTurnAndBox)
{
    // One wide page, one high page and one smaller than the box: a plan made for the first page
    // and reused would give the other two wrong sizes.
    const std::string pages =
        Make("pages.tif", {"-size", "40x20", "xc:red", "-size", "20x40", "xc:blue", "-size", "8x8", "xc:lime"});
    // Turning takes the 20 x 40 page to 40 x 20 and then to 20 x 10. Filling leaves that page
    // unscaled, as its width already matches, and cuts it to 10 rows. The 8 x 8 page would have to
    // grow to reach the box and has nothing to cut, so it keeps its size in both cases.
    const struct {
        const char* name;
        std::function<void(OutputOptions&)> set;
        std::vector<SizeI> sizes;
    } cases[] = {
        {"turn to the box", [](OutputOptions& o) { o.turnToBox = true; }, {{20, 10}, {20, 10}, {8, 8}}},
        {"fill", [](OutputOptions& o) { o.boxMode = BoxMode::Fill; }, {{20, 10}, {20, 10}, {8, 8}}},
    };
    record.newWidth = 20;
    record.newHeight = 10;
    for (const auto& c : cases) {
        options = OutputOptions{};
        c.set(options);
        const std::vector<std::string> written = Convert(pages);
        // The assertion has to come before the loop, which uses the output's index to look up the
        // expected size of the page.
        ASSERT_EQ(written.size(), c.sizes.size()) << c.name;
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(SizeOf(written[i]), c.sizes[i]) << c.name << " page " << i;
        for (const std::string& file : written)
            std::filesystem::remove(file);
    }
}

// Padding keeps transparency where the output holds it and meets the opaque writers' white; it
// works in the source's colours, so a CMYK photo is padded white, not with CMYK "white" ink.
TEST_F(PictureOperationsTest, PaddingColourMeetsAlphaAndCmyk)
{
    const std::string alpha = Make("alpha.png", {"-size", "40x40", "xc:none", "-fill", "red", "-draw", "rectangle 10,10 29,29"});
    const std::string opaque = Make("opaque.png", {"-size", "40x40", "xc:red"});
    const std::string cmyk = Make("cmyk.jpg", {"-size", "40x40", "xc:red", "-colorspace", "CMYK", "-quality", "95"});
    // No real channel is negative, so -1 marks a corner where only alpha is checked; the colour
    // stored under full transparency cannot be seen.
    const Rgb kClear{-1, -1, -1, 0};
    const struct {
        std::string source;
        const char* colour;
        const char* format;
        Rgb corner;
    } cases[] = {
        {alpha, "transparent", "png", kClear}, {opaque, "transparent", "png", kClear},
        {alpha, "transparent", "jpg", kWhite}, {alpha, "#0000ff", "png", kBlue},
        {cmyk, "white", "png", kWhite},        {cmyk, "#0000ff", "jpg", kBlue},
    };
    // The box is as high as the sources and twice as wide, so the picture is not scaled and gets
    // 20 columns of padding on each side. Column 2 is then well inside the pad and column 40 in
    // the middle of the picture.
    record.newWidth = 80;
    record.newHeight = 40;
    options.boxMode = BoxMode::Pad;
    for (const auto& c : cases) {
        options.padColour = c.colour;
        SetFieldText(record.outputFormat.extension, c.format);
        const std::string name = c.source + " padded " + c.colour + " into " + c.format;
        const std::vector<std::string> written = Convert(c.source);
        ASSERT_EQ(written.size(), 1u) << name;
        EXPECT_EQ(SizeOf(written[0]), (SizeI{80, 40})) << name;
        // As a viewer shows it: a CMYK JPEG output stays CMYK.
        const std::string seen = Out("seen.png");
        ASSERT_TRUE(RunConvertCommand({"convert", written[0], "-colorspace", "sRGB", seen})) << name;
        // The picture starts at column 20, so even a 16 px JPEG block around this point holds
        // padding only and the picture's red cannot bleed into the sample.
        const Rgb corner = PixelAt(seen, 2, 2);
        if (c.corner.red < 0)
            EXPECT_EQ(corner.alpha, 0) << name;
        else
            ExpectNear(corner, c.corner, 12, name + " pad");
        if (c.source != alpha)
            ExpectNear(PixelAt(seen, 40, 20), kRed, 60, name + " picture");  // CMYK red is duller
        std::filesystem::remove(written[0]);
    }
}

}  // namespace

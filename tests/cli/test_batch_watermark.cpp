// The watermark's flags as a script gives them, and the logos a run refuses before it starts.
#include <filesystem>
#include <string>
#include <vector>

#include "kestrova_batch_test.h"
#include "support/test_images.h"

namespace {

class BatchWatermarkTest : public KestrovaBatchTest {
protected:
    // A black 400 x 200 source, which the record fits into 200 x 100.
    std::string BlackSource()
    {
        record.newWidth = 200;
        record.newHeight = 200;
        const std::string path = dir.Path("in/black.png");
        EXPECT_TRUE(WriteTestImage(path, 400, 200, "xc:black"));
        return path;
    }
};

// A logo named relative to the command's folder, by a name that reaches the decoding worker
// through a link of its own (not a plain name), in the north-west corner at the whole shorter
// side, opaque, without a margin: 40 x 20 lime becomes 100 x 50 over the top left.
TEST_F(BatchWatermarkTest, FlagsReachTheConversion)
{
    const std::string source = BlackSource();
    ASSERT_TRUE(WriteTestImage(dir.Path("logo.png"), 40, 20, "xc:lime"));
    std::filesystem::rename(dir.Path("logo.png"), dir.Path("logo %d[1].png"));
    workingFolder = dir.Path();
    const Outcome outcome = Run({"--settings", SaveRecord(), "--quiet", "--watermark-image", "logo %d[1].png",
                                 "--watermark-at", "north-west", "--watermark-size", "100", "--watermark-margin", "0",
                                 "--watermark-opacity", "100", source});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(SizeOf(Out("black.png")), "200x100");
    const struct {
        int x, y, green;
    } samples[] = {{0, 0, 255}, {99, 49, 255}, {101, 10, 0}, {10, 51, 0}, {199, 99, 0}};
    for (const auto& s : samples)
        EXPECT_NEAR(PixelAt(Out("black.png"), s.x, s.y).green, s.green, 8) << s.x << "," << s.y;
}

// A logo that cannot be read, or is no raster picture whatever its name, would fail every file:
// the run is refused before a file is written. A PNG is taken by its bytes, not its name.
TEST_F(BatchWatermarkTest, LogosThatCannotBeDrawnRefuseTheRun)
{
    const std::string source = BlackSource();
    std::filesystem::create_directory(dir.Path("folder.png"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("drawing.png"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    ASSERT_TRUE(WriteTestImage(dir.Path("png.webp"), 40, 20, "xc:lime"));
    std::filesystem::rename(dir.Path("png.webp"), dir.Path("png.svg"));
    const struct {
        std::vector<std::string> flags;
        const char* says;  // empty: converted
    } cases[] = {
        {{"--watermark-image", dir.Path("missing.png")}, "cannot be read (No such file or directory)"},
        {{"--watermark-image", dir.Path("folder.png")}, "is not a file"},
        {{"--watermark-image", dir.Path("drawing.png")}, "is not a PNG, WebP or JPEG picture"},
        {{"--watermark-image", dir.Path("png.svg"), "--watermark-text", "(c)"}, "a text or an image, not both"},
        {{"--watermark-image", dir.Path("png.svg")}, ""},
    };
    const std::string settings = SaveRecord();
    for (const auto& c : cases) {
        std::vector<std::string> args{"--settings", settings, "--quiet"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(source);
        const Outcome outcome = Run(args);
        const std::string name = Joined(c.flags);
        EXPECT_EQ(outcome.exitCode, *c.says ? 2 : 0) << name << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << name << outcome.err;
        EXPECT_EQ(std::filesystem::exists(Out("black.png")), !*c.says) << name;
        std::filesystem::remove(Out("black.png"));
    }
}

}  // namespace

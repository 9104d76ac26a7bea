#include "core/imaging/registered_image.h"

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "core/imaging/raw_image.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/test_raw_file.h"

namespace {

class RegisteredImageTest : public ::testing::Test {
protected:
    ImagePtr Picture(const std::string& name, int width, int height)
    {
        const std::string path = dir.Path(name);
        return WriteTestImage(path, width, height) ? ProbeImage(path, false) : nullptr;
    }

    TempDir dir;
};

// A decoded raw picture through the convert command, turned upright after the resize as its
// orientation says: the left of the sensor is then the top.
TEST_F(RegisteredImageTest, ConvertCommandReadsADecodedRawPicture)
{
    ASSERT_TRUE(WriteTestRawFile(dir.Path("turned.dng"), {.orientation = 6}));
    ImagePtr decoded = DecodeRaw(dir.Path("turned.dng"), false);
    ASSERT_TRUE(decoded);
    const RegisteredImage registered(*decoded);
    decoded.reset();
    ASSERT_NE(registered.Name(), "");
    const std::string output = dir.Path("out.png");
    LibraryReport report;
    ASSERT_TRUE(RunConvertCommand({"convert", registered.Name(), "-resize", "50%", "-auto-orient", output}, &report))
        << report.text;
    const ImagePtr result = ProbeImage(output, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->columns, static_cast<size_t>(kTestRawHeight / 2));
    EXPECT_EQ(result->rows, static_cast<size_t>(kTestRawWidth / 2));
    const int x = static_cast<int>(result->columns) / 2;
    const int rows = static_cast<int>(result->rows);
    EXPECT_EQ(ColourAt(*result, x, rows / 6), "red");
    EXPECT_EQ(ColourAt(*result, x, rows / 2), "grey");
    EXPECT_EQ(ColourAt(*result, x, rows * 5 / 6), "blue");
}

// Each object reads its own picture while it lives, and nothing once it has gone.
TEST_F(RegisteredImageTest, EntryLastsAsLongAsTheObject)
{
    const ImagePtr small = Picture("small.png", 30, 20);
    const ImagePtr large = Picture("large.png", 50, 40);
    ASSERT_TRUE(small && large);
    std::string name;
    {
        const RegisteredImage first(*small);
        const RegisteredImage second(*large);
        ASSERT_NE(first.Name(), second.Name());
        ASSERT_TRUE(RunConvertCommand({"convert", first.Name(), dir.Path("first.png")}));
        ASSERT_TRUE(RunConvertCommand({"convert", second.Name(), dir.Path("second.png")}));
        EXPECT_EQ(ProbeImage(dir.Path("first.png"), true)->columns, 30u);
        EXPECT_EQ(ProbeImage(dir.Path("second.png"), true)->columns, 50u);
        name = first.Name();
    }
    EXPECT_FALSE(RunConvertCommand({"convert", name, dir.Path("after.png")}));
}

// A user's file named like the entry is a file, even where none exists.
TEST_F(RegisteredImageTest, UsersNamesDoNotReachTheRegistry)
{
    const ImagePtr picture = Picture("picture.png", 30, 20);
    ASSERT_TRUE(picture);
    const RegisteredImage registered(*picture);
    for (const bool ping : {true, false})
        EXPECT_FALSE(ProbeImage(registered.Name(), ping)) << registered.Name();
}

}  // namespace

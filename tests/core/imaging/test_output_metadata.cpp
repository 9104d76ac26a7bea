#include "core/imaging/output_metadata.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Files with nothing to settle, or that no metadata editor handles, are never rewritten.
TEST(OutputMetadataTest, FilesWithNothingToChangeKeepTheirBytes)
{
    TempDir dir;
    for (const char* name : {"plain.jpg", "plain.png", "plain.gif", "plain.bmp"}) {
        const std::string path = dir.Path(name);
        ASSERT_TRUE(WriteTestImage(path, 30, 20));
        const std::string before = Bytes(path);
        std::string failure;
        EXPECT_TRUE(SettleOutputMetadata(path, MetadataPolicy::Keep, {}, &failure)) << name << ": " << failure;
        EXPECT_EQ(Bytes(path), before) << name;
    }
}

// A removal that cannot be made must say so: the file may still hold what the user wanted gone.
TEST(OutputMetadataTest, DamagedOutputsFailARemovalAndAreLeftAsTheyWere)
{
    TempDir dir;
    const std::string png = dir.Path("damaged.png");
    ASSERT_TRUE(WriteTestImage(png, 30, 20));
    std::string bytes = Bytes(png);
    bytes[8 + 3] = char(0x7F);  // the first chunk claims more bytes than the file has
    Write(png, bytes);
    const std::string jpeg = dir.Path("damaged.jpg");
    ASSERT_TRUE(WriteTestImage(jpeg, 30, 20));
    Write(jpeg, Bytes(jpeg).substr(0, 4) + std::string(40, '\xFF'));  // markers that lead nowhere

    for (const std::string& path : {png, jpeg}) {
        const std::string before = Bytes(path);
        std::string failure;
        EXPECT_FALSE(SettleOutputMetadata(path, MetadataPolicy::Remove, {}, &failure)) << path;
        EXPECT_FALSE(failure.empty()) << path;
        EXPECT_EQ(Bytes(path), before) << path;
    }
}

TEST(OutputMetadataTest, NoCopyrightNoticeFromAPlainOrMissingFile)
{
    TempDir dir;
    const std::string path = dir.Path("plain.jpg");
    ASSERT_TRUE(WriteTestImage(path, 30, 20));
    EXPECT_EQ(ReadCopyrightNotice(path), CopyrightNotice{});
    EXPECT_EQ(ReadCopyrightNotice(dir.Path("missing.jpg")), CopyrightNotice{});
}

}  // namespace

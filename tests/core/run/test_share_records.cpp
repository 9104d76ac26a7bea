// What the shares of a run record beside their outputs, read by a share run again, by the other
// shares and by the completion check.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/run/share_records.h"
#include "support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;

class ShareRecordsTest : public ::testing::Test {
protected:
    std::string Manifest(JobShare share) const { return dir.Path(ShareRecords::ManifestName(share)); }

    void Append(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }

    TempDir dir;
    const std::string plan = "0123456789abcdef-fedcba9876543210";
    const std::string folder = dir.Path();
};

// Two shares record into one folder; the check reads both, a share its own and then the other's as
// it grows, and a later record of a file wins over an earlier one.
TEST_F(ShareRecordsTest, EveryShareReadsWhatTheSharesOfItsPlanRecorded)
{
    EXPECT_EQ(ShareRecords::ManifestName({1, 3}), ".kestrova-share-2-of-3.manifest");
    ShareRecords first(plan, JobShare{0, 2});
    ShareRecords second(plan, JobShare{1, 2});
    first.Record(0, {dir.Path("a.png")});
    first.Record(2, {dir.Path("anim-0.png"), dir.Path("anim-1.png")});
    EXPECT_EQ(second.WriterOf(dir.Path("anim-1.png")), 2);
    EXPECT_EQ(second.WriterOf(dir.Path("b.png")), std::nullopt);
    second.Record(1, {dir.Path("b.png")});
    first.Record(0, {dir.Path("a_1.png")});
    EXPECT_EQ(first.WriterOf(dir.Path("b.png")), 1);

    ShareRecords check(plan, std::nullopt);
    EXPECT_EQ(check.NamesOf(0, folder), Names{dir.Path("a_1.png")});
    EXPECT_EQ(check.NamesOf(1, folder), Names{dir.Path("b.png")});
    EXPECT_EQ(check.NamesOf(2, folder), (Names{dir.Path("anim-0.png"), dir.Path("anim-1.png")}));
    EXPECT_EQ(check.NamesOf(3, folder), Names{});
    EXPECT_EQ(ShareRecords(plan, JobShare{0, 2}).NamesOf(0, folder), Names{dir.Path("a_1.png")});
    EXPECT_TRUE(first.Unwritten().empty());
}

// A share killed while it wrote a record leaves it torn: the records before it are read, it is
// not, and once the rest of it is there (the share went on) it is.
TEST_F(ShareRecordsTest, ATornLastRecordIsNotRead)
{
    ShareRecords(plan, JobShare{0, 2}).Record(0, {dir.Path("a.png")});
    Append(Manifest({0, 2}), "3\0anim-0.png\0anim-1"s);
    ShareRecords other(plan, JobShare{1, 2});
    EXPECT_EQ(other.WriterOf(dir.Path("a.png")), 0);
    EXPECT_EQ(other.WriterOf(dir.Path("anim-0.png")), std::nullopt);
    Append(Manifest({0, 2}), ".png\0\0"s);
    EXPECT_EQ(other.WriterOf(dir.Path("anim-0.png")), 2);
    EXPECT_EQ(ShareRecords(plan, std::nullopt).NamesOf(2, folder), (Names{dir.Path("anim-0.png"), dir.Path("anim-1.png")}));
}

// A manifest of another plan (another list, other settings) or none of ours counts for nothing,
// and the share's first record replaces it whole.
TEST_F(ShareRecordsTest, AManifestOfAnotherPlanCountsForNothingAndIsReplaced)
{
    const std::string header = "kestrova-share-manifest\0"s + "1\0"s;
    for (const std::string& before : {header + "other-plan\0"s + "1\0a.png\0\0"s, "not a manifest"s}) {
        ASSERT_TRUE(WriteFileBytes(Manifest({0, 1}), before));
        EXPECT_EQ(ShareRecords(plan, std::nullopt).NamesOf(0, folder), Names{});
        ShareRecords share(plan, JobShare{0, 1});
        EXPECT_EQ(share.NamesOf(0, folder), Names{});
        share.Record(1, {dir.Path("b.png")});
        EXPECT_EQ(ReadFileBytes(Manifest({0, 1})), header + plan + "\0"s + "2\0b.png\0\0"s);
    }
}

}  // namespace

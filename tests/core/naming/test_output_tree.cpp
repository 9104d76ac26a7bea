/*
 * Checks where PrepareJob plans to put each output when the folders of the input are kept, when
 * the output goes into a folder beside its source, or when neither is asked for. Each input comes
 * with a root, and the part of its path below that root is what gets repeated under the output
 * folder. The paths exist as text alone and no test here creates them, so what is looked at is the
 * plan: the output, madeBelow and the refusal of every file. The table covers single files, and
 * the last test a list in which some files do not belong to the root.
 */
#include "core/naming/output_tree.h"

#include <gtest/gtest.h>

#include "core/naming/output_naming.h"
#include "core/run/run_job.h"

namespace {

// One input file with its settings and the plan expected for it. The names may hold spaces and "$"
// because they are only printed, never used as test names.
struct TreeCase {
    const char* name;
    const char* input;
    const char* root;      // "": found on its own
    const char* folder;    // null: changeFolder off
    bool keepStructure;
    const char* besideIn;  // "": off
    const char* pattern;   // null: rename off
    const char* expected;
    // The folder that missing ones are to be created under, spelled as it was given: "/out/" keeps
    // its separator. It stays empty where the output lands directly in the output folder or the
    // source's own.
    const char* madeBelow;  // "": nothing made at the file's turn
};

void PrintTo(const TreeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutputTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(OutputTreeTest, PlansTheNameAndTheFolderMadeBelow)
{
    const TreeCase& c = GetParam();
    ProjectConfig record = DefaultProjectConfig();
    // With the format left alone, each expected path keeps the extension of its input.
    record.changeFormat = 0;
    record.changeFolder = c.folder != nullptr;
    if (c.folder)
        SetFieldText(record.outputFolder, c.folder);
    record.rename = c.pattern != nullptr;
    if (c.pattern)
        SetFieldText(record.renamePattern, c.pattern);
    OutputOptions options;
    options.keepStructure = c.keepStructure;
    options.besideIn = c.besideIn;

    // Roots are matched to files by position, so one file needs one root, even if that is empty.
    // For /cards/camera/2023/trip-a/IMG_0001.jpg with the root /cards, camera/2023/trip-a is
    // carried over below /out.
    const RunJob job = PrepareJob(record, {c.input}, options, {c.root});

    ASSERT_EQ(job.files.size(), 1u);
    EXPECT_EQ(job.files[0].output, c.expected);
    EXPECT_EQ(job.files[0].madeBelow, c.madeBelow);
    // The kind is printed as a number to show which refusal came up.
    EXPECT_FALSE(job.files[0].refusal) << int(job.files[0].refusal.kind);
}

// A dropped /cards/camera: its root is /cards, so the folder's own name leads below the output.
INSTANTIATE_TEST_SUITE_P(
    Placements, OutputTreeTest,
    ::testing::Values(
        TreeCase{"tree", "/cards/camera/2023/trip-a/IMG_0001.jpg", "/cards", "/out", true, "", nullptr,
                 "/out/camera/2023/trip-a/IMG_0001.jpg", "/out"},
        TreeCase{"root ending in a separator", "/camera/2024/home/IMG_0001.jpg", "/", "/out/", true, "", nullptr,
                 "/out/camera/2024/home/IMG_0001.jpg", "/out/"},
        TreeCase{"given on its own goes to the top", "/cards/camera/2023/IMG_0009.jpg", "", "/out", true, "", nullptr,
                 "/out/IMG_0009.jpg", ""},
        TreeCase{"structure off", "/cards/camera/2023/trip-a/IMG_0001.jpg", "/cards", "/out", false, "", nullptr,
                 "/out/IMG_0001.jpg", ""},
        TreeCase{"structure without an output folder", "/cards/camera/a.jpg", "/cards", nullptr, true, "", nullptr,
                 "/cards/camera/a.jpg", ""},
        TreeCase{"$P sees the mirrored folder", "/cards/camera/2023/trip-b/IMG_0001.jpg", "/cards", "/out", true, "",
                 "$P_*", "/out/camera/2023/trip-b/trip-b_IMG_0001.jpg", "/out"},
        TreeCase{"listed relative to a root", "/srv/photos/2023/x.jpg", "/srv/photos", "/out", true, "", nullptr,
                 "/out/2023/x.jpg", "/out"},
        TreeCase{"listed at the root itself", "/srv/photos/x.jpg", "/srv/photos", "/out", true, "", nullptr,
                 "/out/x.jpg", ""},
        TreeCase{"beside the source", "/cards/camera/2023/a.jpg", "", nullptr, false, "resized", nullptr,
                 "/cards/camera/2023/resized/a.jpg", "/cards/camera/2023"},
        TreeCase{"beside the source wins over the folder", "/cards/a.jpg", "/", "/out", true, "resized", nullptr,
                 "/cards/resized/a.jpg", "/cards"}));

// A listed name that climbs out of the root, or lies elsewhere, fails at its own position; the
// files around it keep their names and numbers.
TEST(OutputTreeRootTest, AListedFileOutsideTheRootIsRefusedInThePlan)
{
    ProjectConfig record = DefaultProjectConfig();
    record.changeFormat = 0;
    record.changeFolder = 1;
    SetFieldText(record.outputFolder, "/out");
    OutputOptions options;
    options.keepStructure = true;
    // The second path begins with the root but leaves it again through "..". The third shares the
    // root's letters without lying below it, so comparing the text alone is not enough: the match
    // has to end at a separator.
    const std::vector<std::string> files{"/srv/photos/a/1.jpg", "/srv/photos/../elsewhere/2.jpg", "/srv/photosx/3.jpg",
                                         "/srv/photos/b/4.jpg"};
    // All four files get the same root, repeated once for each.
    const RunJob job = PrepareJob(record, files, options, std::vector<std::string>(files.size(), "/srv/photos"));

    EXPECT_FALSE(job.files[0].refusal);
    EXPECT_EQ(job.files[1].refusal.kind, FailureKind::OutsideRoot);
    // The refusal names the root that the file was expected to be under.
    EXPECT_EQ(job.files[1].refusal.other, "/srv/photos");
    EXPECT_EQ(job.files[2].refusal.kind, FailureKind::OutsideRoot);
    EXPECT_FALSE(job.files[3].refusal);
    // Comes after two refused files and is still planned as usual, so a refusal does not end the
    // planning.
    EXPECT_EQ(job.files[3].output, "/out/b/4.jpg");
}

}  // namespace

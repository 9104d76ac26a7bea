#include "core/run/run_job.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/record/output_format_table.h"
#include "core/run/free_names.h"

namespace {

// The plan numbers files by their place in the whole list, before anything is read: a file that
// will fail (here, one that does not exist) still holds its number, so the names of the others do
// not depend on what could be probed. Positions are kept as given, a file listed twice included.
TEST(RunJobTest, PlanNamesEveryFileByItsPositionBeforeAnythingIsRead)
{
    ProjectConfig record = DefaultProjectConfig();
    record.changeFormat = 1;
    record.outputFormat = BuildOutputFormatTable().rows.at(1);
    record.changeFolder = 1;
    SetFieldText(record.outputFolder, "/out");
    record.rename = 1;
    SetFieldText(record.renamePattern, "SHOT_##");
    record.sequenceStart = 7;
    const std::vector<std::string> files{"/in/b.jpg", "/in/missing.jpg", "/in/a.jpg", "/in/b.jpg"};

    const RunJob job = PrepareJob(record, files);

    const std::string extension = FieldText(record.outputFormat.extension);
    const std::vector<std::string> expected{"/out/SHOT_07." + extension, "/out/SHOT_08." + extension,
                                            "/out/SHOT_09." + extension, "/out/SHOT_10." + extension};
    ASSERT_EQ(job.files.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(job.files[i].input, files[i]);
        EXPECT_EQ(job.files[i].index, static_cast<int>(i));
        EXPECT_EQ(job.files[i].output, expected[i]);
    }
}

// Keep-both names inside a run: a file whose name an earlier file of the list gets, or a later
// file reads as its source, takes the first NAME_<n> that no file of the whole list plans or reads;
// a file that clashes with nothing keeps its name, even when a later one also plans it.
TEST(RunJobTest, KeepBothGivesClashingFilesTheFirstNameTheListLeavesFree)
{
    ProjectConfig record = DefaultProjectConfig();
    SetFieldText(record.outputFormat.extension, "png");
    record.changeFormat = 1;
    record.changeFolder = 1;
    SetFieldText(record.outputFolder, "/out");
    OutputOptions keepBoth;
    keepBoth.takenName = TakenName::KeepBoth;
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> outputs;
    } cases[] = {
        {"a camera tree into one folder",
         {"/in/2023/a/IMG_0001.jpg", "/in/2023/b/IMG_0001.jpg", "/in/2024/IMG_0001.jpg", "/in/2024/IMG_0002.jpg"},
         {"/out/IMG_0001.png", "/out/IMG_0001_1.png", "/out/IMG_0001_2.png", "/out/IMG_0002.png"}},
        {"a free name skips one a later file plans",
         {"/in/a/x.jpg", "/in/b/x.jpg", "/in/x_1.jpg", "/in/x_2.tif"},
         {"/out/x.png", "/out/x_3.png", "/out/x_1.png", "/out/x_2.png"}},
        {"a name a later file reads",
         {"/in/pic.png", "/out/pic.png"},
         {"/out/pic_1.png", "/out/pic.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunJob job = PrepareJob(record, c.files, keepBoth);
        ASSERT_EQ(job.files.size(), c.outputs.size());
        for (std::size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_EQ(job.files[i].output, c.outputs[i]) << i;
    }
    // Without keep-both the clash stays, for the run to fail the later file as before.
    EXPECT_EQ(PrepareJob(record, {"/in/a/x.jpg", "/in/b/x.jpg"}).files[1].output, "/out/x.png");
    EXPECT_EQ(KeepBothName("/out/a.b/noext", 2), "/out/a.b/noext_2");
    EXPECT_EQ(KeepBothName("/out/x.tar.gz", 1), "/out/x.tar_1.gz");
}

}  // namespace

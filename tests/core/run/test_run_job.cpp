#include "core/run/run_job.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/record/output_format_table.h"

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

}  // namespace

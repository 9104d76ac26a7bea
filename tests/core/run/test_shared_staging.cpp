// Staging folders that killed shares leave in an output folder on a network file system, where a
// folder's free lock does not prove that no other host uses it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "core/platform/shared_file_system.h"
#include "core/platform/staging_name.h"
#include "support/killed_folder.h"

namespace {

class SharedStagingTest : public ConvertFixture {};

// The next run into the folder from the host whose share was killed removes that share's staging
// folder with the half-written result in it; one that another host left stays, untouched, and the
// summary names it with its maker. The run's own outputs are put in place as ever.
TEST_F(SharedStagingTest, ThisHostsKilledSharesStagingGoesAndAnotherHostsIsNamed)
{
    const std::string killed = LeftByKilledProcess(Out(), kStagingPrefix);
    const std::string elsewhere = LeftByKilledProcess(Out(), kStagingPrefix);
    ASSERT_FALSE(killed.empty());
    ASSERT_FALSE(elsewhere.empty());
    const std::string otherHost = "node-7 0f5d8a9e-2c41-4e0b-9d7e-5b8c1a2f3e4d";
    ASSERT_TRUE(WriteFileBytes(elsewhere + "/.kestrova-locked", otherHost));

    const SharedFileSystemOverride networkFileSystem(true);
    Run(MakeSources(2));
    EXPECT_EQ(target.Succeeded(), 2);
    EXPECT_EQ(Width(Out("src0.png")), 10);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_EQ(ReadFileBytes(elsewhere + "/result.png"), "half");
    ASSERT_TRUE(target.summary);
    ASSERT_EQ(target.summary->stagingLeft.size(), 1u);
    EXPECT_EQ(target.summary->stagingLeft[0].path, elsewhere);
    EXPECT_EQ(target.summary->stagingLeft[0].maker, otherHost);
}

}  // namespace

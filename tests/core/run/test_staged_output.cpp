// Staging in a folder that a worker keeps for many files: each file's results under names of its
// own, nothing of one file's taken for another's or removed with it.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/locked_folder.h"
#include "core/platform/path_text.h"
#include "core/platform/staging_name.h"
#include "core/run/staged_output.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// Three files staged for the same output at once (the next file converting while the first waits
// for its turn to be put in place, or several results of one source): one written whole, one in
// numbered frames, one left empty by a failed conversion. Each sees only what it wrote and takes
// only that with it when it goes; the output's folder gains no folder per file.
TEST(StagedOutputTest, FilesStagedInOneSharedFolderKeepToTheirOwnResults)
{
    const TempDir dir;
    const auto root = std::make_shared<const LockedFolder>(dir.Path(), kStagingPrefix);
    ASSERT_FALSE(root->Path().empty());
    const std::string output = dir.Path("photo.png");
    auto single = std::make_unique<StagedOutput>(output, root);
    auto frames = std::make_unique<StagedOutput>(output, root);
    auto failed = std::make_unique<StagedOutput>(output, root);
    for (const StagedOutput* staged : {single.get(), frames.get(), failed.get()}) {
        ASSERT_FALSE(staged->LibraryName().empty());
        EXPECT_EQ(path_text::Folder(staged->LibraryName()), root->Path());
        EXPECT_EQ(staged->Folder(), root->Path());
    }
    EXPECT_NE(single->LibraryName(), frames->LibraryName());
    EXPECT_NE(single->LibraryName(), failed->LibraryName());
    EXPECT_NE(frames->LibraryName(), failed->LibraryName());

    ASSERT_TRUE(WriteFileBytes(single->LibraryName(), "whole"));
    for (std::size_t frame = 0; frame < 2; ++frame)
        ASSERT_TRUE(WriteFileBytes(path_text::NumberedName(frames->LibraryName(), frame), "frame"));
    ASSERT_TRUE(WriteFileBytes(failed->LibraryName(), ""));

    const std::vector<StagedOutput::Result> whole = single->Results();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].target, output);
    EXPECT_EQ(ReadFileBytes(whole[0].staged), "whole");
    const std::vector<StagedOutput::Result> numbered = frames->Results();
    ASSERT_EQ(numbered.size(), 2u);
    EXPECT_EQ(numbered[1].target, dir.Path("photo-1.png"));
    EXPECT_EQ(ReadFileBytes(numbered[1].staged), "frame");
    EXPECT_TRUE(failed->Results().empty());

    frames.reset();
    failed.reset();
    EXPECT_EQ(Entries(root->Path()),
              (std::vector<std::string>{".kestrova-locked", path_text::FileName(single->LibraryName())}));
    EXPECT_EQ(ReadFileBytes(whole[0].staged), "whole");
    single.reset();
    EXPECT_EQ(Entries(root->Path()), std::vector<std::string>{".kestrova-locked"});
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{path_text::FileName(root->Path())});
}

}  // namespace

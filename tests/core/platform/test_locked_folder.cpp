#include "core/platform/locked_folder.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A folder left by a killed process goes with all inside it, its links removed and never
// followed; a live one stays, and so does whatever only looks like ours: a link, a folder that is
// not private, another length of name. One without the mark, as an earlier version of the program
// made them without a lock, goes only once it has not changed for a day: that version may still be
// running and using it.
TEST(LockedFolderTest, StaleFoldersGoWithWhatIsInThemAndNothingElse)
{
    const TempDir dir;
    const std::string parent = dir.Path("tmp");
    const std::string outside = dir.Path("outside");
    std::filesystem::create_directories(parent);
    std::filesystem::create_directories(outside + "/folder");
    ASSERT_TRUE(WriteFileBytes(outside + "/file", "kept"));

    const std::string stale = parent + "/kestrova-abc123";
    ASSERT_EQ(mkdir(stale.c_str(), 0700), 0);
    std::filesystem::create_directories(stale + "/deep/er");
    ASSERT_TRUE(WriteFileBytes(stale + "/deep/er/magick-1", "cache"));
    ASSERT_TRUE(WriteFileBytes(stale + "/.kestrova-locked", ""));
    const std::string earlier = parent + "/kestrova-old123";
    const std::string earlierIdle = parent + "/kestrova-idl123";
    for (const std::string& folder : {earlier, earlierIdle}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_TRUE(WriteFileBytes(folder + "/f1.png", "picture"));
    }
    const timespec twoDaysAgo[2] = {{time(nullptr) - 2 * 24 * 60 * 60, 0}, {time(nullptr) - 2 * 24 * 60 * 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, earlierIdle.c_str(), twoDaysAgo, 0), 0);
    std::filesystem::create_symlink(outside + "/file", stale + "/to-file");
    std::filesystem::create_symlink(outside + "/folder", stale + "/deep/to-folder");
    std::filesystem::create_directory_symlink(outside, parent + "/kestrova-linked");
    ASSERT_EQ(mkdir((parent + "/kestrova-public").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((parent + "/kestrova-longer-name").c_str(), 0700), 0);
    const LockedFolder live(parent, "kestrova-");
    ASSERT_FALSE(live.Path().empty());

    LockedFolder::RemoveStale(parent, "kestrova-", false, true);
    EXPECT_EQ(Entries(parent), (std::set<std::string>{std::filesystem::path(live.Path()).filename().string(),
                                                      "kestrova-linked", "kestrova-public", "kestrova-longer-name",
                                                      "kestrova-old123"}));
    EXPECT_EQ(ReadFileBytes(outside + "/file"), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(outside + "/folder"));
}

// Folders made while other processes sweep the same place are never taken for stale: one a sweep
// removes before it is locked is made again. The sweeps here are threads of this process, whose
// locks meet as those of two processes do.
TEST(LockedFolderTest, FoldersMadeWhileOthersSweepAreNeverLost)
{
    const TempDir dir;
    const std::string parent = dir.Path();
    std::atomic<bool> making{true};
    std::vector<std::thread> sweepers;
    for (int i = 0; i < 2; ++i)
        sweepers.emplace_back([&] {
            while (making)
                LockedFolder::RemoveStale(parent, "kestrova-");
        });
    std::atomic<int> lost{0};
    std::vector<std::thread> makers;
    for (int i = 0; i < 4; ++i)
        makers.emplace_back([&] {
            for (int n = 0; n < 300; ++n) {
                const LockedFolder folder(parent, "kestrova-");
                if (folder.Path().empty() || !std::filesystem::is_directory(folder.Path()))
                    ++lost;
            }
        });
    for (std::thread& maker : makers)
        maker.join();
    making = false;
    for (std::thread& sweeper : sweepers)
        sweeper.join();
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(std::filesystem::is_empty(parent));
}

}  // namespace

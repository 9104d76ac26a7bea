#include "core/platform/locked_folder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/platform/host_identity.h"
#include "core/platform/shared_file_system.h"
#include "support/killed_folder.h"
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

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// On a network file system a free lock only says that no process of this host holds the folder:
// there a folder goes only when this host made it since it started (its host name and boot id in
// the mark), and the others (another host's, this host's before a reboot, one without a mark) stay
// and are named with their makers. Where locks are this host's own, every unlocked one goes.
TEST(LockedFolderTest, OnSharedFileSystemsOnlyThisHostsOwnStaleFoldersGo)
{
    ASSERT_FALSE(ThisHostIdentity().empty());
    const std::string thisName = ThisHostIdentity().substr(0, ThisHostIdentity().rfind(' '));
    for (const bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "local");
        const TempDir dir;
        const std::string parent = dir.Path();
        const std::string killed = LeftByKilledProcess(parent, "kestrova-");
        ASSERT_FALSE(killed.empty());
        EXPECT_EQ(ReadFileBytes(killed + "/.kestrova-locked"), ThisHostIdentity());
        const std::pair<std::string, std::string> makers[] = {
            {"other-node 7d3c0e52-0b71-4bb4-a2e3-9f1d29c6e0aa", "another host"},
            {thisName + " 7d3c0e52-0b71-4bb4-a2e3-9f1d29c6e0aa", "this host before a reboot"},
            {"", "no mark"},
        };
        std::vector<LockedFolder::Left> expected;
        for (const auto& [maker, what] : makers) {
            const std::string folder = LeftByKilledProcess(parent, "kestrova-");
            ASSERT_FALSE(folder.empty()) << what;
            std::filesystem::remove(folder + "/.kestrova-locked");
            if (!maker.empty()) {
                ASSERT_TRUE(WriteFileBytes(folder + "/.kestrova-locked", maker));
            }
            expected.push_back({folder, maker});
        }
        const LockedFolder live(parent, "kestrova-");

        const SharedFileSystemOverride fileSystem(shared);
        const std::vector<LockedFolder::Left> left = LockedFolder::RemoveStale(parent, "kestrova-");
        std::set<std::string> kept{FileName(live.Path())};
        if (shared) {
            ASSERT_EQ(left.size(), expected.size());
            for (const LockedFolder::Left& folder : expected) {
                const auto found = std::ranges::find(left, folder.path, &LockedFolder::Left::path);
                ASSERT_NE(found, left.end()) << folder.path;
                EXPECT_EQ(found->maker, folder.maker);
                EXPECT_EQ(ReadFileBytes(folder.path + "/result.png"), "half");
                kept.insert(FileName(folder.path));
            }
        } else {
            EXPECT_TRUE(left.empty());
        }
        EXPECT_EQ(Entries(parent), kept);
    }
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

// Putting results in place: never over a name that appeared, and over an existing file only with
// what the user set on it.
#include "core/run/result_placement.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child_test_run.h"
#include "core/imaging/imaging_bridge.h"
#include "core/run/convert_worker.h"
#include "recording_observer.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/umask_scope.h"

namespace {

TEST(PlaceWithoutReplacing, NeverReplacesAName)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.Path("staged"), "new"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("taken"), "old"));
    EXPECT_EQ(PlaceWithoutReplacing(dir.Path("staged"), dir.Path("taken"), 0644), EEXIST);
    EXPECT_EQ(ReadFileBytes(dir.Path("taken")), "old");
    EXPECT_EQ(PlaceWithoutReplacing(dir.Path("staged"), dir.Path("free"), 0644), 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("free")), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("staged")));
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A new output gets its source's read and write bits less the umask, whatever bits the library
// wrote it with: never more open than the source, and no more open than the umask lets a file be.
TEST(PlaceWithoutReplacing, ANewFileIsNeverMoreOpenThanItsSource)
{
    const struct {
        mode_t source;
        mode_t mask;
        mode_t placed;
    } cases[] = {
        {0600, 022, 0600}, {0644, 022, 0644}, {0640, 022, 0640}, {0666, 022, 0644},
        {0444, 022, 0444}, {0755, 022, 0644}, {0666, 077, 0600}, {0664, 002, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.source << " under " << c.mask);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.Path("staged"), "new"));
        ASSERT_EQ(chmod(dir.Path("staged").c_str(), 0666), 0);
        const UmaskScope mask(c.mask);
        ASSERT_EQ(PlaceWithoutReplacing(dir.Path("staged"), dir.Path("placed"), c.source), 0);
        EXPECT_EQ(ModeOf(dir.Path("placed")), c.placed);
    }
}

// What the library left under the staged name is not followed to change another file.
TEST(PlaceWithoutReplacing, AStagedLinkIsNotFollowed)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.Path("precious"), "mine"));
    ASSERT_EQ(chmod(dir.Path("precious").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.Path("precious").c_str(), dir.Path("staged").c_str()), 0);
    EXPECT_NE(PlaceWithoutReplacing(dir.Path("staged"), dir.Path("placed"), 0600), 0);
    EXPECT_EQ(ModeOf(dir.Path("precious")), 0644);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("placed")));
}

constexpr const char* kSharedFolder = "KESTROVA_TEST_SHARED_FOLDER";
constexpr uid_t kUser = 12345;
constexpr gid_t kTeam = 23456;  // a supplementary group of the user
constexpr uid_t kOtherUser = 4242;
const std::vector<std::string> kNames = {"team.png", "other.png", "attributes.png"};

// The run as the user: asking off, so every existing output is replaced.
void ConvertAsTheUser(const std::string& shared)
{
    ProjectConfig record = DefaultProjectConfig();
    SetFieldText(record.outputFormat.extension, "png");
    SetFieldText(record.outputFolder, shared + "/out");
    record.newWidth = 10;
    record.newHeight = 10;
    record.askBeforeOverwrite = 0;
    std::vector<std::string> files;
    for (const std::string& name : kNames)
        files.push_back(shared + "/in/" + name);
    RecordingObserver observer;
    const RunSummary summary = ConvertWorker(PrepareJob(record, files), observer);
    EXPECT_EQ(summary.converted, static_cast<int>(kNames.size()));
    for (const FileResult& result : observer.finished)
        EXPECT_EQ(result.failure, Failure{});
}

struct stat StatusOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// Replacing a file keeps its group where the user may give it (a group of theirs), its extended
// attributes and ACLs, and replaces another user's file in a folder the user may write without
// failing. Run as an unprivileged user (through setpriv), since root may do anything.
TEST(ReplaceExisting, KeepsGroupAttributesAndAclsWherePermitted)
{
    if (const char* shared = std::getenv(kSharedFolder)) {
        ConvertAsTheUser(shared);
        return;
    }
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";
    if (RunCommand({"setpriv", "--version"}, ThisEnvironment()) != 0 ||
        RunCommand({"setfacl", "--version"}, ThisEnvironment()) != 0)
        GTEST_SKIP() << "setpriv or setfacl (package acl) is not installed";
    TempDir dir;
    const std::string shared = dir.Path("shared");
    std::filesystem::create_directories(shared + "/in");
    std::filesystem::create_directories(shared + "/out");
    for (const std::string& folder : {dir.Path(), shared, shared + "/in"})
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod((shared + "/out").c_str(), 0777), 0);
    for (const std::string& name : kNames) {
        ASSERT_TRUE(WriteTestImage(shared + "/in/" + name, 40, 20));
        ASSERT_TRUE(WriteFileBytes(shared + "/out/" + name, "old output"));
        ASSERT_EQ(chmod((shared + "/out/" + name).c_str(), 0666), 0);
    }
    const std::string team = shared + "/out/team.png";
    const std::string other = shared + "/out/other.png";
    const std::string attributes = shared + "/out/attributes.png";
    ASSERT_EQ(chown(team.c_str(), kUser, kTeam), 0);
    ASSERT_EQ(chown(other.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chown(attributes.c_str(), kUser, kUser), 0);
    ASSERT_EQ(setxattr(attributes.c_str(), "user.note", "kept", 4, 0), 0);
    ASSERT_EQ(RunCommand({"setfacl", "-m", "u:4242:rw", attributes}, ThisEnvironment()), 0);

    EXPECT_EQ(RunThisTestUnder({"setpriv", "--reuid=12345", "--regid=12345", "--groups=12345,23456"}, kSharedFolder,
                               shared),
              0);

    for (const std::string& name : kNames) {
        const ImagePtr image = ProbeImage(shared + "/out/" + name, true);
        EXPECT_TRUE(image && image->columns == 10) << name;
    }
    EXPECT_EQ(StatusOf(team).st_uid, kUser);
    EXPECT_EQ(StatusOf(team).st_gid, kTeam);
    EXPECT_EQ(StatusOf(attributes).st_uid, kUser);
    char note[16] = {};
    EXPECT_EQ(getxattr(attributes.c_str(), "user.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "kept");
    EXPECT_GT(getxattr(attributes.c_str(), "system.posix_acl_access", nullptr, 0), 0);
}

}  // namespace

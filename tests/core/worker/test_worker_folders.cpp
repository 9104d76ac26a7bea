// What a worker may leave and change on disk: its folder goes with it, and the fence lets it
// change nothing outside its own folders.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/failures/failure_text.h"
#include "core/imaging/source_file.h"
#include "core/platform/locked_folder.h"
#include "core/worker/worker_decoder.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/worker_hooks.h"

namespace {

class WorkerFoldersTest : public ::testing::Test {
protected:
    std::string Image(const std::string& name)
    {
        const std::string path = dir.Path(name);
        EXPECT_TRUE(WriteTestImage(path, 40, 20));
        return path;
    }

    static HeaderResult Header(ImageDecoder& decoder, const std::string& path)
    {
        const SourceFile source(path);
        EXPECT_FALSE(source.Name().empty()) << path;
        return decoder.ReadHeader(source);
    }

    TempDir dir;
};

// The kernel's Landlock version; 0 (and why, in `whyNot`) when it has none.
int LandlockVersion(std::string& whyNot)
{
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (version < 0)
        whyNot = std::string("landlock_create_ruleset is unavailable: ") + std::strerror(errno);
    return version < 0 ? 0 : static_cast<int>(version);
}

// A decoder taken over, fenced in by Landlock, cannot write to, truncate, rename or remove a file
// outside its folders, nor make one there, even beside its staging folder: the hook ends the worker
// with exit status 0 only when every attempt was refused and its own folder still took a file.
TEST_F(WorkerFoldersTest, FencedWorkerChangesNoFileOutsideItsFolders)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    std::string whyNot;
    const int version = LandlockVersion(whyNot);
    if (version == 0)
        GTEST_SKIP() << whyNot;
#ifndef KESTROVA_HAVE_SECCOMP
    if (version < 3)
        GTEST_SKIP() << "truncating by name is fenced by Landlock 3 or the system-call filter; neither is here";
#endif
    if (version < 3 && kAddressSanitizerBuild)
        GTEST_SKIP() << "truncating by name is fenced by Landlock 3 or the system-call filter; neither is here";
    const std::string victim = dir.Path("tamper.png.victim");
    const WorkerHooks hooks("tamper:tamper.png");
    for (const bool staging : {false, true}) {
        SCOPED_TRACE(staging ? "with a staging folder beside the file" : "without a staging folder");
        ASSERT_TRUE(WriteFileBytes(victim, "precious"));
        WorkerDecoder decoder(ShortLimits());
        if (staging) {
            ASSERT_FALSE(decoder.StagingFor(dir.Path())->Path().empty());
        }
        const HeaderResult read = Header(decoder, Image("tamper.png"));
        EXPECT_EQ(read.failure.kind, FailureKind::DecoderEnded) << FailureText(read.failure);
        EXPECT_EQ(ReadFileBytes(victim), "precious");
        for (const char* planted : {"planted", "planted-folder", "planted-link", "tamper.png.victim.moved"})
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.Path(planted)))) << planted;
    }
}

// Landlock before its third version (Debian 12's kernel has the second) cannot fence truncating a
// file by its name; the system call filter refuses both ways, here with Landlock turned off.
TEST_F(WorkerFoldersTest, TruncatingByNameIsRefusedWithoutLandlock)
{
    SKIP_WITHOUT_WORKER_HOOKS();
#ifndef KESTROVA_HAVE_SECCOMP
    GTEST_SKIP() << "built without libseccomp";
#endif
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "no system call filter under sanitizers";
    const std::string victim = dir.Path("truncate.png.victim");
    ASSERT_TRUE(WriteFileBytes(victim, "precious"));
    const WorkerHooks hooks("no-landlock,truncate:truncate.png");
    WorkerDecoder decoder(ShortLimits());
    const HeaderResult read = Header(decoder, Image("truncate.png"));
    EXPECT_EQ(read.failure.kind, FailureKind::DecoderEnded) << FailureText(read.failure);
    EXPECT_EQ(ReadFileBytes(victim), "precious");
}

// The files in the worker's folder under `parent`; empty while there is none.
std::vector<std::string> WorkerFolderFiles(const std::string& parent, std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        if (!entry.path().filename().string().starts_with("kestrova-worker-"))
            continue;
        folder = entry.path().string();
        for (const auto& file : std::filesystem::directory_iterator(entry.path(), error))
            files.push_back(file.path().filename().string());
    }
    return files;
}

// A wall clock far beyond the time the test needs to see the file and kill the worker, which
// still ends the test should the file never come.
WorkerLimits KilledLimits()
{
    WorkerLimits limits = ShortLimits();
    limits.wallSeconds = 120;
    return limits;
}

bool HasLibraryTempFile(const std::vector<std::string>& files)
{
    return std::any_of(files.begin(), files.end(), [](const std::string& name) { return name.starts_with("magick-"); });
}

// The library's temporary files (its pixel cache spilled to disk, here one made the same way) go
// into the worker's own folder, in the place the user chose for them; the folder goes with the
// worker, however it ends in the middle of a file.
TEST_F(WorkerFoldersTest, WorkerFolderHoldsTheLibrarysTemporaryFilesAndGoesWithTheWorker)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const std::string temp = dir.Path("temp");
    std::filesystem::create_directory(temp);
    const ScopedVariable libraryTemp("MAGICK_TEMPORARY_PATH", temp);
    const WorkerHooks hooks("spill:spill.png");
    const std::string good = Image("good.png");
    const std::string spill = Image("spill.png");
    const struct {
        const char* name;
        WorkerLimits limits;
        bool killFromOutside;
        FailureKind kind;
    } cases[] = {
        {"killed", KilledLimits(), true, FailureKind::DecoderCrashed},
        {"out of time", BlockedReadLimits(), false, FailureKind::WallTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerDecoder decoder(c.limits);
        ASSERT_TRUE(Header(decoder, good).header);
        const pid_t worker = decoder.WorkerPid();
        HeaderResult failed;
        std::atomic<bool> answered{false};
        std::thread reading([&] {
            failed = Header(decoder, spill);
            answered = true;
        });
        std::string folder;
        while (!HasLibraryTempFile(WorkerFolderFiles(temp, folder)) && !answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(HasLibraryTempFile(WorkerFolderFiles(temp, folder))) << "no temporary file in the worker's folder";
        if (c.killFromOutside)
            kill(worker, SIGKILL);  // only once the file is there: the worker is blocked, not gone
        reading.join();
        EXPECT_EQ(failed.failure.kind, c.kind) << FailureText(failed.failure);
        EXPECT_FALSE(folder.empty());
        EXPECT_TRUE(std::filesystem::is_empty(temp)) << "left: " << folder;
    }
}

}  // namespace

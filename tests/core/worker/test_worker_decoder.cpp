#include "core/worker/worker_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../run/child_test_run.h"
#include "core/decoding/decoder_pool.h"
#include "core/decoding/in_process_decoder.h"
#include "core/failures/failure_text.h"
#include "core/files/loader.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/source_file.h"
#include "core/platform/locked_folder.h"
#include "core/record/project_config.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "support/worker_hooks.h"

namespace {

class WorkerDecoderTest : public ::testing::Test {
protected:
    std::string Image(const std::string& name, int width = 40, int height = 20)
    {
        const std::string path = dir.Path(name);
        EXPECT_TRUE(WriteTestImage(path, width, height));
        return path;
    }

    HeaderResult Header(ImageDecoder& decoder, const std::string& path)
    {
        const SourceFile source(path);
        EXPECT_FALSE(source.Name().empty()) << path;
        return decoder.ReadHeader(source);
    }

    TempDir dir;
};

// What the program sees of a file does not depend on where it was decoded.
TEST_F(WorkerDecoderTest, AnswersAsTheLibraryInThisProcessDoes)
{
    const std::string png = Image("a.png", 40, 20);
    const std::string gif = dir.Path("anim.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "30x10", "xc:red", "xc:blue", gif}));
    WorkerDecoder worker(WorkerLimits{});
    InProcessDecoder local;
    for (const std::string& path : {png, gif}) {
        SCOPED_TRACE(path);
        const HeaderResult there = Header(worker, path);
        const HeaderResult here = Header(local, path);
        ASSERT_TRUE(there.header && here.header);
        EXPECT_EQ(there.header->width, here.header->width);
        EXPECT_EQ(there.header->height, here.header->height);
        EXPECT_EQ(there.header->format, here.header->format);
        EXPECT_EQ(there.header->frames, here.header->frames);

        const SourceFile source(path);
        const RectI area{0, 0, 20, 20};
        const auto picture = worker.Preview(source, area);
        const auto expected = local.Preview(source, area);
        ASSERT_TRUE(std::holds_alternative<PreviewPicture>(picture));
        ASSERT_TRUE(std::holds_alternative<PreviewPicture>(expected));
        EXPECT_EQ(std::get<PreviewPicture>(picture).bitmap.pixels, std::get<PreviewPicture>(expected).bitmap.pixels);
        EXPECT_EQ(std::get<PreviewPicture>(picture).placement, std::get<PreviewPicture>(expected).placement);
    }
    const std::string text = dir.Path("notes.png");
    ASSERT_TRUE(WriteFileBytes(text, "not a picture"));
    EXPECT_FALSE(Header(worker, text).header);
    EXPECT_EQ(Header(worker, text).failure, Header(local, text).failure);
    EXPECT_EQ(Header(worker, text).failure.kind, FailureKind::DamagedData);

    ProjectConfig record = DefaultProjectConfig();
    record.resize = 1;
    record.newWidth = 10;
    record.newHeight = 10;
    const SourceFile source(png);
    const HeaderResult read = worker.ReadHeader(source);
    ASSERT_TRUE(read.header);
    const std::shared_ptr<const LockedFolder> staging = worker.StagingFor(dir.Path());
    ASSERT_FALSE(staging->Path().empty());
    const std::string staged = staging->Path() + "/out.jpg";
    const std::atomic<bool> carryOn{false};
    const ConvertOutcome outcome = worker.Convert({source, *read.header, staged, "/out/a.jpg", record, {}}, carryOn);
    EXPECT_TRUE(outcome.converted) << FailureText(outcome.failure);
    EXPECT_EQ(Header(local, staged).header->format, "JPEG");
}

// A worker that crashes, spins or blocks fails the request it was on with the reason, and the
// next request gets a new worker that answers.
TEST_F(WorkerDecoderTest, MisbehavingWorkerFailsItsRequestAndIsReplaced)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("crash:crash.png,spin:spin.png,block:block.png");
    const std::string good = Image("good.png");
    const struct {
        const char* name;
        WorkerLimits limits;
        FailureKind kind;
        std::string reason;
    } cases[] = {
        {"crash.png", ShortLimits(), FailureKind::DecoderCrashed, "the decoder crashed (signal 11)"},
        {"spin.png", CpuBoundLimits(), FailureKind::CpuTime,
         "used more than " + std::to_string(CpuBoundLimits().cpuSeconds) + " s of CPU time per thread"},
        {"block.png", BlockedReadLimits(), FailureKind::WallTime,
         "took longer than " + std::to_string(BlockedReadLimits().wallSeconds) + " s of wall time"},
    };
    for (const auto& [name, limits, kind, reason] : cases) {
        SCOPED_TRACE(name);
        WorkerDecoder decoder(limits);
        ASSERT_TRUE(Header(decoder, good).header);
        const pid_t before = decoder.WorkerPid();
        const HeaderResult failed = Header(decoder, Image(name));
        EXPECT_FALSE(failed.header);
        EXPECT_EQ(failed.failure.kind, kind);
        EXPECT_EQ(FailureText(failed.failure), reason);
        EXPECT_EQ(decoder.WorkerPid(), 0);
        EXPECT_TRUE(Header(decoder, good).header);
        EXPECT_NE(decoder.WorkerPid(), before);
    }
    WorkerDecoder decoder(ShortLimits());
    const SourceFile crash(dir.Path("crash.png"));
    const auto preview = decoder.Preview(crash, {0, 0, 10, 10});
    ASSERT_TRUE(std::holds_alternative<PreviewRefusal>(preview));
    EXPECT_EQ(std::get<PreviewRefusal>(preview), PreviewRefusal::Unreadable);
}

// The CPU budget is per library thread given: a conversion that keeps each of its threads busy
// for three quarters of the budget converts, on threads given by the run and on the library's whole
// limit alike; one that spins on them all is ended, naming the budget per thread.
TEST_F(WorkerDecoderTest, CpuBudgetIsPerLibraryThreadGiven)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("busy:busy.png,spin:spin.png");
    ProjectConfig record = DefaultProjectConfig();
    record.resize = 0;
    const struct {
        const char* name;
        std::uint64_t libraryThreads;
        std::string reason;  // empty: converted
    } cases[] = {
        {"busy.png", 3, {}},
        {"busy.png", 0, {}},
        {"spin.png", 3, "used more than " + std::to_string(CpuBoundLimits().cpuSeconds) + " s of CPU time per thread"},
    };
    for (const auto& [name, libraryThreads, reason] : cases) {
        SCOPED_TRACE(testing::Message() << name << " on " << libraryThreads << " threads");
        WorkerDecoder decoder(CpuBoundLimits());
        const SourceFile source(Image(name));
        const ImageHeader header{40, 20, "PNG", 1, 1, false, false, false, {}, {}, {}};
        const std::atomic<bool> carryOn{false};
        // A worker writes only beneath the staging folder it was started for.
        const std::shared_ptr<const LockedFolder> staging = decoder.StagingFor(dir.Path());
        ASSERT_FALSE(staging->Path().empty());
        const ConvertOutcome outcome = decoder.Convert(
            {source, header, staging->Path() + "/out.png", dir.Path("out.png"), record, {}, libraryThreads}, carryOn);
        EXPECT_EQ(outcome.converted, reason.empty());
        EXPECT_EQ(FailureText(outcome.failure), reason);
    }
}

// An abandoned conversion ends its worker at once, whatever the worker is doing, and is not
// converted. The wall clock here is far beyond any test's time: only the abandon can end it.
TEST_F(WorkerDecoderTest, AbandonedConversionEndsItsWorker)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("block:block.png");
    WorkerLimits limits;
    limits.wallSeconds = 3600;
    WorkerDecoder decoder(limits);
    const SourceFile source(Image("block.png"));
    const ImageHeader header{40, 20, "PNG", 1, 1, false, false, false, {}, {}, {}};
    const ProjectConfig record = DefaultProjectConfig();
    ASSERT_TRUE(Header(decoder, Image("a.png")).header);
    const std::atomic<bool> abandon{true};
    const ConvertOutcome outcome = decoder.Convert({source, header, dir.Path("out.png"), "out.png", record, {}}, abandon);
    EXPECT_FALSE(outcome.converted);
    EXPECT_EQ(decoder.WorkerPid(), 0);
}

// The loader's probe of a file that crashes the decoder refuses that file alone.
TEST_F(WorkerDecoderTest, LoaderRefusesOnlyTheFileThatCrashesTheDecoder)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const WorkerHooks hooks("crash:crash.png");
    std::string whyNot;
    EXPECT_TRUE(ReadFileEntry(Image("a.png")));
    EXPECT_FALSE(ReadFileEntry(Image("crash.png"), QLocale::c(), &whyNot));
    EXPECT_EQ(whyNot, "the decoder crashed (signal 11)");
    const std::optional<FileEntry> after = ReadFileEntry(Image("b.png", 30, 15));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->nWidth, 30u);
}

// The shared pool's workers run under `limits` for the life of one object.
class SharedWorkers {
public:
    explicit SharedWorkers(const WorkerLimits& limits) { DecoderPool::Shared().Replace(DecoderPool::Workers(limits)); }
    ~SharedWorkers() { DecoderPool::Shared().Replace(DecoderPool::Workers(WorkerLimits{})); }
    SharedWorkers(const SharedWorkers&) = delete;
    SharedWorkers& operator=(const SharedWorkers&) = delete;
};

// What ReadFileEntries reported, one line per call: "started 3", "row 3", "left out 3: why".
class EntryLog {
public:
    EntryReads Reads(std::function<void(std::size_t)> onStart = {})
    {
        return {[this, onStart](std::size_t i) {
                    lines.push_back("started " + std::to_string(i));
                    if (onStart)
                        onStart(i);
                },
                [this](std::size_t i, std::optional<FileEntry> row, const std::string& whyNot) {
                    lines.push_back(row ? "row " + std::to_string(i) : "left out " + std::to_string(i) + ": " + whyNot);
                }};
    }

    std::vector<std::string> lines;
};

// The loader's reads go to the worker in batches; a file that crashes it is refused alone, in its
// place, and the files after it, in that batch and the next, are read by a new worker.
TEST_F(WorkerDecoderTest, CrashInABatchOfHeaderReadsRefusesOnlyThatFile)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    const std::string image = Image("image.png");
    const struct {
        const char* name;
        std::size_t files;
        std::set<std::size_t> crashing;
    } cases[] = {
        {"the first file", 5, {0}},
        {"a file in the middle", 5, {2}},
        {"the last file", 5, {4}},
        {"two files in a row", 5, {1, 2}},
        {"where one batch meets the next", 70, {31, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        std::vector<std::string> expected;
        std::string hooks;
        for (std::size_t i = 0; i < c.files; ++i) {
            const std::string name = std::to_string(i) + ".png";
            paths.push_back(dir.Path(name));
            std::filesystem::copy_file(image, paths.back(), std::filesystem::copy_options::overwrite_existing);
            expected.push_back("started " + std::to_string(i));
            if (c.crashing.contains(i)) {
                hooks += "crash:" + name + ",";
                expected.push_back("left out " + std::to_string(i) + ": the decoder crashed (signal 11)");
            } else {
                expected.push_back("row " + std::to_string(i));
            }
        }
        const WorkerHooks hooked(hooks);
        const SharedWorkers workers(ShortLimits());  // started under this case's hooks
        EntryLog log;
        EXPECT_TRUE(ReadFileEntries(paths, QLocale::c(), log.Reads(), {}));
        EXPECT_EQ(log.lines, expected);
    }
}

// A stop during a header read that never ends abandons it: the worker is ended and the load
// returns. The wall clock here is far beyond any test's time: only the stop can end the read.
TEST_F(WorkerDecoderTest, StopAbandonsABlockedHeaderRead)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    WorkerLimits limits;
    limits.wallSeconds = 3600;
    const std::vector<std::string> paths{Image("a.png"), Image("block.png"), Image("c.png")};
    const WorkerHooks hooks("block:block.png");
    const SharedWorkers workers(limits);
    std::stop_source stop;
    EntryLog log;
    const auto stopAtTheBlockedFile = [&stop](std::size_t i) {
        if (i == 1)
            stop.request_stop();
    };
    EXPECT_FALSE(ReadFileEntries(paths, QLocale::c(), log.Reads(stopAtTheBlockedFile), stop.get_token()));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"started 0", "row 0", "started 1"}));
}

// Where the worker's system call filter is built in, a decoder taken over cannot start a program:
// the worker stays itself and answers.
TEST_F(WorkerDecoderTest, SandboxedWorkerCannotStartPrograms)
{
    SKIP_WITHOUT_WORKER_HOOKS();
#ifndef KESTROVA_HAVE_SECCOMP
    GTEST_SKIP() << "built without libseccomp";
#endif
    if (kAddressSanitizerBuild)
        GTEST_SKIP() << "no system call filter under sanitizers";
    const WorkerHooks hooks("exec:exec.png");
    WorkerDecoder decoder(ShortLimits());
    const HeaderResult read = Header(decoder, Image("exec.png"));
    EXPECT_TRUE(read.header) << FailureText(read.failure);
}

std::set<int> OpenDescriptors(pid_t pid)
{
    std::set<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        open.insert(std::stoi(entry.path().filename().string()));
    return open;
}

std::string Target(pid_t pid, int fd)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error).string();
}

// A worker holds its channel and /dev/null, nothing of the program's: not even descriptors the
// program left inheritable. What it opened itself lies in its own folder.
TEST_F(WorkerDecoderTest, WorkerInheritsNoDescriptorButItsChannel)
{
    const std::string temp = dir.Path("temp");
    std::filesystem::create_directory(temp);
    const ScopedVariable libraryTemp("MAGICK_TEMPORARY_PATH", temp);
    const FileHandle inheritable(open(Image("a.png").c_str(), O_RDONLY));
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    const FileHandle readEnd(ends[0]);
    const FileHandle writeEnd(ends[1]);
    WorkerDecoder decoder(WorkerLimits{});
    ASSERT_TRUE(Header(decoder, dir.Path("a.png")).header);
    const pid_t worker = decoder.WorkerPid();
    ASSERT_GT(worker, 0);
    std::set<int> inherited;
    for (const int fd : OpenDescriptors(worker))
        if (!Target(worker, fd).starts_with(temp + "/kestrova-worker-"))
            inherited.insert(fd);
    EXPECT_EQ(inherited, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Target(worker, 0), "/dev/null");
    EXPECT_EQ(Target(worker, 1), "/dev/null");
    EXPECT_TRUE(Target(worker, 3).starts_with("socket:")) << Target(worker, 3);
}

// The system call a process is in, by number; -1 when it cannot be told.
long SystemCallOf(pid_t pid)
{
    long call = -1;
    std::ifstream("/proc/" + std::to_string(pid) + "/syscall") >> call;
    return call;
}

// A worker never outlives the program, however the program ends, even when it is busy and would
// not notice its channel closing. The program here is a second copy of this test that sets its
// worker on a read that never ends and then ends without a word.
TEST_F(WorkerDecoderTest, WorkerEndsWithItsProgram)
{
    SKIP_WITHOUT_WORKER_HOOKS();
    if (const char* pidFile = std::getenv("KESTROVA_TEST_WORKER_PID_FILE")) {
        const WorkerHooks hooks("block:block.png");
        WorkerDecoder decoder(WorkerLimits{});
        if (!Header(decoder, Image("a.png")).header)
            _exit(1);
        const pid_t worker = decoder.WorkerPid();
        const std::string blocking = Image("block.png");
        std::thread([&] { Header(decoder, blocking); }).detach();
        while (SystemCallOf(worker) != SYS_read)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(pidFile) << worker;
        // Ending without a word skips the folder's own cleanup.
        std::filesystem::remove_all(dir.Path());
        _exit(0);
    }
    const std::string pidFile = dir.Path("worker.pid");
    ASSERT_EQ(RunThisTestUnder({"env"}, "KESTROVA_TEST_WORKER_PID_FILE", pidFile), 0);
    pid_t worker = 0;
    std::ifstream(pidFile) >> worker;
    ASSERT_GT(worker, 0);
    // Once gone (or a zombie no one reaps) the process can no longer be opened, or its handle
    // reads as ended. The bound only keeps a failure from hanging the suite.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, worker, 0));
    if (handle < 0) {
        EXPECT_EQ(errno, ESRCH);
        return;
    }
    const FileHandle owned(handle);
    pollfd ended{handle, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 60'000), 1) << "worker " << worker << " outlived its program";
}

}  // namespace

// kestrova-batch stopped by signals, a closed output, a full disk or a file size limit.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include "core/platform/locked_folder.h"
#include "core/platform/path_text.h"
#include "kestrova_batch_test.h"
#include "support/test_images.h"

namespace {

// The run is held at the overwrite question of file 1, so the signal lands at a known point: the
// question gives up (the file is kept), nothing after it starts, and the totals are still printed.
// A signal the command was started with ignored stays ignored: the question waits for its answer
// and the run goes on.
TEST_F(KestrovaBatchTest, AFirstSignalStopsTheRunWithTheTotalsAndExits128PlusItsNumber)
{
    record.askBeforeOverwrite = 1;
    const std::string settings = SaveRecord();
    const std::string first = Source("a.png");
    const std::string later = Source("b.png");
    const struct {
        const char* name;
        int signal;
        bool ignoredAtStart;
        std::string reply;  // typed after the signal
        int exitCode;
        std::string totals;
        bool laterConverted;
    } cases[] = {
        {"SIGINT", SIGINT, false, "", 130, "Succeeds:0, Fails:1", false},
        {"SIGTERM", SIGTERM, false, "", 143, "Succeeds:0, Fails:1", false},
        {"SIGHUP", SIGHUP, false, "", 129, "Succeeds:0, Fails:1", false},
        {"SIGHUP under nohup", SIGHUP, true, "n\n", 1, "Succeeds:1, Fails:1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Out("b.png"));
        ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
        ignoredSignal = c.ignoredAtStart ? c.signal : 0;
        QProcess process;
        Start(process, {"--overwrite", "ask", "--settings", settings, first, later});
        ASSERT_TRUE(WaitForError(process, "overwrite?"));
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), c.signal), 0);
        process.write(c.reply.data(), static_cast<qint64>(c.reply.size()));
        const Outcome outcome = Finish(process);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.LastLine(), c.totals);
        EXPECT_EQ(outcome.out.find("2/2") != std::string::npos, c.laterConverted);
        EXPECT_EQ(outcome.err.find("kestrova-batch: not started: " + later + "\n") != std::string::npos,
                  !c.laterConverted)
            << outcome.err;
        EXPECT_EQ(ReadFileBytes(Out("a.png")), "old");
        EXPECT_EQ(std::filesystem::exists(Out("b.png")), c.laterConverted);
    }
}

// A second signal does not end the process as the default action would: the run abandons what
// is under way, removes its temporary files and still prints the totals.
TEST_F(KestrovaBatchTest, ASecondSignalStillEndsWithTheTotalsAndNoTemporaryFiles)
{
    record.askBeforeOverwrite = 1;
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    QProcess process;
    Start(process, {"--overwrite", "ask", "--settings", SaveRecord(), Source("a.png"), Source("b.png")});
    ASSERT_TRUE(WaitForError(process, "overwrite?"));
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 130);
    EXPECT_TRUE(outcome.LastLine().starts_with("Succeeds:0, Fails:")) << outcome.out;
    EXPECT_EQ(ReadFileBytes(Out("a.png")), "old");
    EXPECT_FALSE(std::filesystem::exists(Out("b.png")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 1);
}

// A full disk fails the file that met it and ends the run with one message naming the folder,
// instead of failing every file after it one by one. The disk is a small tmpfs of a private mount
// namespace, so the test needs no rights beyond those of an unprivileged user namespace.
TEST_F(KestrovaBatchTest, AFullDiskStopsTheRunWithOneMessageAndExit1)
{
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user and mount namespaces here (unshare -rm refused)";
    record.resize = 0;
    record.formatIndex = 1;  // BMP: 600 x 600 takes about 1 MB, the disk holds 300 KB
    const std::string big = dir.Path("in/big.png");
    ASSERT_TRUE(WriteTestImage(big, 600, 600));
    const std::string small = Source("small.png");
    wrapper = {"unshare", "-rm"};
    shellLine = "mount -t tmpfs -o size=300k tmpfs '" + Out() + "'";
    const Outcome outcome = Run({"--settings", SaveRecord(), big, small});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(outcome.LastLine(), "Succeeds:0, Fails:1");
    EXPECT_NE(outcome.err.find("kestrova-batch: the disk of " + Out() + " is full ("), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("not converted: " + small), std::string::npos)
        << "a file after the full disk was tried";
    EXPECT_NE(outcome.err.find("kestrova-batch: not started: " + small + "\n"), std::string::npos) << outcome.err;
}

// Scripts learn which files a stop left alone: one event each, after the last file finished, and
// their count in the totals, apart from the failed ones.
TEST_F(KestrovaBatchTest, AStoppedRunNamesTheFilesItDidNotStartInTheJsonProgress)
{
    record.askBeforeOverwrite = 1;
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    const std::vector<std::string> sources = {Source("a.png"), Source("b.png"), Source("c.png")};
    QProcess process;
    std::vector<std::string> args = {"--overwrite", "ask", "--progress", "jsonl", "--settings", SaveRecord()};
    args.insert(args.end(), sources.begin(), sources.end());
    Start(process, args);
    ASSERT_TRUE(WaitForError(process, "overwrite?"));
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    const Outcome outcome = Finish(process);
    std::vector<QJsonObject> events;
    for (const QString& line : QString::fromUtf8(outcome.out).split('\n', Qt::SkipEmptyParts))
        events.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    ASSERT_EQ(events.size(), 5u) << outcome.out;
    EXPECT_EQ(events[1]["event"].toString(), "finished");
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(events[i]["event"].toString(), "not-started");
        EXPECT_EQ(events[i]["position"].toInt(), static_cast<int>(i));
        EXPECT_EQ(events[i]["input"].toString().toStdString(), sources[i - 1]);
        EXPECT_EQ(events[i]["output"].toString().toStdString(), Out(std::filesystem::path(sources[i - 1]).filename()));
    }
    EXPECT_EQ(events[4], (QJsonObject{{"event", "totals"}, {"converted", 0}, {"failed", 0}, {"skipped", 1},
                                      {"not_started", 2}, {"stopped", true}}));
}

// Loading probes files through links in a private temp folder, which goes when the process ends
// normally. The load is held where the test wants it: its report of left-out files fills the
// stderr pipe, which the test stops reading once the first report came.
TEST_F(KestrovaBatchTest, ASignalWhileLoadingEndsTheLoadAndLeavesNoTempFolder)
{
    ASSERT_TRUE(WriteTestImage(dir.Path("in/a[1].png"), 40, 20));
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/b.txt"), ""));
    // Far more report than a pipe holds, however much the test has read.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(WriteFileBytes(dir.Path("in/x" + std::to_string(10000 + i) + ".txt"), ""));
    const std::string temp = dir.Path("tmp");
    std::filesystem::create_directory(temp);
    extraEnvironment = {{"TMPDIR", QString::fromStdString(temp)}};
    QProcess process;
    Start(process, {"--verbose", "--settings", SaveRecord(), dir.Path("in")});
    ASSERT_TRUE(WaitForError(process, dir.Path("in/b.txt") + ": not a supported image type"));
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 143);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:0\n");
    EXPECT_EQ(outcome.err.find("x12999.txt"), std::string::npos) << "the load went on to its end";
    EXPECT_TRUE(std::filesystem::is_empty(temp));
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

// The names of the entries of `folder`.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::size_t CountStartingWith(const std::set<std::string>& names, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [&](const std::string& name) { return name.starts_with(prefix); }));
}

// A run killed outright (SIGKILL, held at the overwrite question, so with a worker, its temporary
// folders and a staged result) leaves its folders behind; the next run removes them, but neither
// the folders of a run that is still going nor a folder of the user's that only looks like ours.
TEST_F(KestrovaBatchTest, TheNextRunRemovesTheTemporaryFoldersOfAKilledRun)
{
    const std::string temp = dir.Path("tmp");
    std::filesystem::create_directory(temp);
    extraEnvironment = {{"TMPDIR", QString::fromStdString(temp)}};
    record.askBeforeOverwrite = 1;
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    QProcess process;
    Start(process, {"--overwrite", "ask", "--settings", SaveRecord(), Source("a.png")});
    ASSERT_TRUE(WaitForError(process, "overwrite?"));
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGKILL), 0);
    Finish(process);
    const std::set<std::string> left = Entries(temp);
    EXPECT_EQ(CountStartingWith(left, "kestrova-worker-"), 1u);
    EXPECT_EQ(CountStartingWith(left, "kestrova-"), 2u);
    EXPECT_EQ(CountStartingWith(Entries(Out()), ".kestrova-part-"), 1u);

    const LockedFolder live(temp, "kestrova-");
    const LockedFolder liveWorker(temp, "kestrova-worker-");
    const std::string users = path_text::Join(temp, "kestrova-photos");
    std::filesystem::create_directory(users);
    ASSERT_TRUE(WriteFileBytes(path_text::Join(users, "a.png"), "mine"));
    const Outcome next = Run({"--settings", SaveRecord(), Source("b.png")});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(Entries(temp), (std::set<std::string>{path_text::FileName(live.Path()),
                                                   path_text::FileName(liveWorker.Path()), "kestrova-photos"}));
    EXPECT_EQ(ReadFileBytes(path_text::Join(users, "a.png")), "mine");
    EXPECT_EQ(Entries(Out()), (std::set<std::string>{"a.png", "b.png"}));
}

// A file list whose writer stalls cannot hold off a signal: the list is a FIFO whose writer the
// test holds open without writing, once the command has opened it (the writer's open returns only
// then), and the signal ends the run with the totals while the writer is still there.
TEST_F(KestrovaBatchTest, ASignalWhileAFileListStallsEndsTheRun)
{
    const std::string fifo = dir.Path("list");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    QProcess process;
    Start(process, {"--settings", SaveRecord(), "--files-from", fifo});
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    const Outcome outcome = Finish(process);
    close(writer);
    EXPECT_EQ(outcome.exitCode, 130);
    EXPECT_EQ(outcome.out, "Succeeds:0, Fails:0\n");
    EXPECT_EQ(outcome.err, "");
}

// Progress lines go to a pipe whose reader goes away after the first (as with "| head -1"). The
// run is held at the question of file 1 until the reader is gone, so the next line meets the
// closed pipe: file 2, already started, finishes, file 3 never starts, and the totals go to stderr.
TEST_F(KestrovaBatchTest, AClosedOutputStopsTheRunAndTheTotalsGoToStderr)
{
    record.askBeforeOverwrite = 1;
    const std::vector<std::string> sources = {Source("a.png"), Source("b.png"), Source("c.png")};
    ASSERT_TRUE(WriteFileBytes(Out("a.png"), "old"));
    int progress[2];
    ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
    childStdout = progress[1];
    QProcess process;
    std::vector<std::string> args = {"--overwrite", "ask", "--settings", SaveRecord()};
    args.insert(args.end(), sources.begin(), sources.end());
    Start(process, args);
    close(progress[1]);
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos && read(progress[0], &c, 1) == 1)
        line += c;
    close(progress[0]);
    EXPECT_EQ(line, "1/3 " + Out("a.png") + "\n");
    process.write("y\n");
    const Outcome outcome = Finish(process);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.err.ends_with("Succeeds:2, Fails:0\n")) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Width(Out("a.png")), 10);
    EXPECT_EQ(Width(Out("b.png")), 10);
    EXPECT_FALSE(std::filesystem::exists(Out("c.png")));
}

// Under a file size limit the write that passes it fails with its error instead of ending the
// process: that file fails with a reason, leaves nothing behind, and the others convert.
TEST_F(KestrovaBatchTest, AFileSizeLimitFailsOnlyTheFileThatPassesIt)
{
    record.resize = 0;
    record.formatIndex = 1;  // BMP: the size follows from width and height alone
    const std::string big = dir.Path("in/big.png");
    ASSERT_TRUE(WriteTestImage(big, 600, 600));
    const std::string small = Source("small.png");
    shellLine = "ulimit -f 100";
    const Outcome outcome = Run({"--settings", SaveRecord(), big, small});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.LastLine(), "Succeeds:1, Fails:1");
    // 100 blocks, of 512 or 1024 bytes as the shell counts them.
    const std::string line = "kestrova-batch: not converted: " + big + ": the output is over the file-size limit of ";
    EXPECT_TRUE(outcome.err.starts_with(line + "51200 bytes (ulimit -f)\n") ||
                outcome.err.starts_with(line + "102400 bytes (ulimit -f)\n"))
        << outcome.err;
    EXPECT_EQ(Width(Out("small.bmp")), 40);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Out()), std::filesystem::directory_iterator()), 1);
}

}  // namespace

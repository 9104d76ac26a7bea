#include "core/run/convert_worker.h"

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>

#include "child_test_run.h"
#include "convert_fixture.h"
#include "core/failures/failure_text.h"
#include "core/run/concurrent_files.h"

namespace {

using A = OverwriteAnswer;

class ConvertWorkerTest : public ConvertFixture {
protected:
    void Restart()
    {
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        target = RecordingObserver();
        stop = std::stop_source();
        abort = std::stop_source();
    }

    // A source under in/ made from "WxH" (a gradient) or "anim" (three frames, the first 800x400).
    std::string MakeSource(const std::string& name, const std::string& size)
    {
        const std::string path = In(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (size == "anim")
            EXPECT_TRUE(RunConvertCommand({"convert", "-size", "800x400", "gradient:red-blue", "xc:green", "xc:blue", path}));
        else
            EXPECT_TRUE(RunConvertCommand({"convert", "-size", size, "gradient:red-blue", path}));
        return path;
    }

    // What a dialog relies on: starts in list order, one result per started file after its start,
    // results in list order.
    void ExpectOrderlyReports(std::size_t files)
    {
        std::vector<int> starts;
        std::vector<int> ends;
        for (const auto& [message, index] : target.events) {
            if (message == RecordingObserver::Event::Started) {
                starts.push_back(index);
            } else {
                EXPECT_NE(std::find(starts.begin(), starts.end(), index), starts.end()) << "result before start " << index;
                ends.push_back(index);
            }
        }
        std::vector<int> inOrder(files);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(starts, inOrder);
        EXPECT_EQ(ends, inOrder);
    }
};

// A stop that arrives while file k is under way lets every file already started finish and starts
// no other, however many files convert at once.
TEST_F(ConvertWorkerTest, StopLetsStartedFilesFinishAndStartsNoOther)
{
    const std::vector<std::string> files = MakeSources(6);
    for (const int parallel : kParallelSettings) {
        for (const int k : {0, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "parallel " << parallel << ", stop at " << k);
            Restart();
            parallelFiles = parallel;
            target.onFile = [&, k](int index) {
                if (index == k)
                    stop.request_stop();
            };
            Run(files);
            EXPECT_TRUE(target.Stopped());
            ExpectOrderlyReports(static_cast<std::size_t>(k + 1));
            EXPECT_EQ(target.Succeeded(), k + 1);
            ASSERT_TRUE(target.summary);
            std::vector<std::string> notStarted;
            for (const PlannedFile& file : target.summary->notStarted)
                notStarted.push_back(file.input);
            EXPECT_EQ(notStarted, std::vector<std::string>(files.begin() + k + 1, files.end()));
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(std::filesystem::exists(Out("src" + std::to_string(i) + ".png")), i <= k) << i;
        }
    }
}

TEST_F(ConvertWorkerTest, AFullRunReportsEveryFileAndEndsUnstopped)
{
    const std::vector<std::string> files = MakeSources(5);
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(parallel);
        Restart();
        parallelFiles = parallel;
        Run(files);
        ExpectOrderlyReports(files.size());
        EXPECT_EQ(target.Succeeded(), 5);
        EXPECT_EQ(target.reportedOutputs[4], Out("src4.png"));
        EXPECT_FALSE(target.Stopped());
        EXPECT_EQ(target.summary->converted, 5);
        EXPECT_TRUE(target.summary->notStarted.empty());
        EXPECT_TRUE(StagingLeftovers(Out()).empty());
    }
    // One at a time, each file ends before the next starts.
    Restart();
    parallelFiles = 1;
    Run(files);
    for (std::size_t e = 0; e < target.events.size(); ++e)
        EXPECT_EQ(target.events[e].first,
                  e % 2 == 0 ? RecordingObserver::Event::Started : RecordingObserver::Event::Finished) << e;
}

// A stop that comes while the last file is converted is not seen: the run ends normally.
TEST_F(ConvertWorkerTest, StopDuringTheLastFileEndsNormally)
{
    const std::vector<std::string> files = MakeSources(2);
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(parallel);
        Restart();
        parallelFiles = parallel;
        target.onFile = [&](int index) {
            if (index == 1)
                stop.request_stop();
        };
        Run(files);
        EXPECT_FALSE(target.Stopped());
        EXPECT_EQ(target.Succeeded(), 2);
    }
}

struct ClashCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sources;  // (name under in/, size for MakeSource)
    const char* format;
    bool besideSources;                   // outputs go into in/ itself
    std::vector<std::string> reasons;     // per file: empty when converted, else what its reason says
    std::pair<std::string, int> output;   // a result and the height it must have (whose picture it is)
};

// Two files of one run never meet in one name: a file whose output an earlier file wrote, or a
// later file has still to read, fails and names the other; what the others write is theirs alone.
// Decided from the plan, so it is the same however many files convert at once.
TEST_F(ConvertWorkerTest, FilesOfOneRunNeverReplaceEachOthersFiles)
{
    record.newWidth = 100;
    record.newHeight = 100;
    record.askBeforeOverwrite = 0;
    const std::vector<ClashCase> cases = {
        {"two sources, one output", {{"a/x.png", "800x400"}, {"b/x.tif", "800x200"}}, "jpg", false,
         {"", "x.jpg is also the output of " + In("a/x.png") + ", earlier in this run"}, {"x.jpg", 50}},
        {"an output that a later file reads", {{"x.png", "800x400"}, {"x.jpg", "800x200"}}, "jpg", true,
         {In("x.jpg") + " is a source of this run still to be read", ""}, {"x.jpg", 25}},
        {"a frame of an earlier output", {{"anim.gif", "anim"}, {"anim-1.png", "800x200"}}, "png", false,
         {"", "anim-1.png is also the output of " + In("anim.gif") + ", earlier in this run"}, {"anim-0.png", 50}},
    };
    for (const ClashCase& c : cases) {
        std::filesystem::remove_all(In());
        std::vector<std::string> files;
        for (const auto& [name, size] : c.sources)
            files.push_back(MakeSource(name, size));
        SetFieldText(record.outputFormat.extension, c.format);
        record.changeFolder = c.besideSources ? 0 : 1;
        for (const int parallel : kParallelSettings) {
            SCOPED_TRACE(testing::Message() << c.name << ", parallel " << parallel);
            Restart();
            parallelFiles = parallel;
            Run(files);
            ASSERT_EQ(target.finished.size(), c.reasons.size());
            for (std::size_t i = 0; i < c.reasons.size(); ++i) {
                EXPECT_EQ(target.finished[i].outcome == FileOutcome::Converted, c.reasons[i].empty()) << i;
                EXPECT_NE(FailureText(target.finished[i].failure).find(c.reasons[i]), std::string::npos) << FailureText(target.finished[i].failure);
            }
            const std::string output = c.besideSources ? In(c.output.first) : Out(c.output.first);
            EXPECT_EQ(Height(output), c.output.second);
        }
    }
}

// Each share of a job converts and reports its own files only, judged by the whole list: put
// together, the shares give every file the result of the whole run, a clash between files of two
// shares included (the later file fails, the earlier one's picture stays).
TEST_F(ConvertWorkerTest, TheSharesOfAJobTogetherGiveTheWholeRun)
{
    record.askBeforeOverwrite = 0;
    SetFieldText(record.outputFormat.extension, "jpg");
    record.newWidth = 100;
    record.newHeight = 100;
    const std::vector<std::string> files{MakeSource("a/x.png", "800x400"), MakeSource("y.png", "800x300"),
                                         MakeSource("z.png", "800x100"), MakeSource("w.png", "800x600"),
                                         MakeSource("b/x.tif", "800x200")};
    const auto reasons = [this] {
        std::map<int, std::string> byPosition;
        for (std::size_t i = 0; i < target.results.size(); ++i)
            byPosition[target.results[i].first] = FailureText(target.finished[i].failure);
        return byPosition;
    };
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(testing::Message() << "parallel " << parallel);
        parallelFiles = parallel;
        Restart();
        Run(files);
        const std::map<int, std::string> whole = reasons();
        ASSERT_EQ(whole.size(), files.size());
        EXPECT_NE(whole.at(4).find("x.jpg is also the output of " + In("a/x.png")), std::string::npos) << whole.at(4);

        Restart();
        std::map<int, std::string> shared;
        for (int share = 0; share < 3; ++share) {
            target = RecordingObserver();
            RunJob job = PrepareJob(record, files, options);
            job.share = {share, 3};
            ConvertWorker(job, target, {}, parallelFiles);
            for (const auto& [position, converted] : target.results) {
                EXPECT_EQ(position % 3, share);
                EXPECT_EQ(target.reportedOutputs.at(static_cast<std::size_t>(position / 3)),
                          job.files[static_cast<std::size_t>(position)].output);
            }
            const std::map<int, std::string> own = reasons();
            shared.insert(own.begin(), own.end());
        }
        EXPECT_EQ(shared, whole);
        EXPECT_EQ(Height(Out("x.jpg")), 50);
        EXPECT_EQ(Height(Out("w.jpg")), 75);
    }
}

struct FramesCase {
    const char* name;
    bool ask;
    std::vector<A> script;
    bool replaced;
};

// A source of several frames written to a one-picture format writes name-0, name-1, ...: when any
// of them exists, the overwrite rules apply once for the whole source, naming the first existing
// one, and the answer holds for every frame. Older frames beyond the source's count stay.
TEST_F(ConvertWorkerTest, AllFramesOfASourceAreSettledByOneAnswer)
{
    const std::vector<FramesCase> cases = {
        {"asking off", false, {}, true},
        {"yes", true, {A::Yes}, true},
        {"no", true, {A::No}, false},
        {"no to all", true, {A::NoToAll}, false},
    };
    const std::string anim = MakeSource("anim.gif", "anim");
    for (const FramesCase& c : cases) {
        for (const int parallel : kParallelSettings) {
            SCOPED_TRACE(testing::Message() << c.name << ", parallel " << parallel);
            Restart();
            parallelFiles = parallel;
            record.askBeforeOverwrite = c.ask ? 1 : 0;
            ASSERT_TRUE(WriteFileBytes(Out("anim-1.png"), "old"));
            ASSERT_TRUE(WriteFileBytes(Out("anim-5.png"), "older"));
            target.script = c.script;
            Run({anim});
            EXPECT_EQ(target.asked, c.ask ? std::vector<std::string>{Out("anim-1.png")} : std::vector<std::string>{});
            EXPECT_EQ(target.Succeeded(), c.replaced ? 1 : 0);
            ASSERT_EQ(target.finished.size(), 1u);
            EXPECT_EQ(target.finished[0].kept, c.replaced ? std::string() : Out("anim-1.png"));
            EXPECT_EQ(Width(Out("anim-1.png")), c.replaced ? 10 : 0);
            for (const char* name : {"anim-0.png", "anim-2.png"})
                EXPECT_EQ(std::filesystem::exists(Out(name)), c.replaced) << name;
            EXPECT_EQ(ReadFileBytes(Out("anim-5.png")), "older");
            EXPECT_TRUE(StagingLeftovers(Out()).empty());
        }
    }
}

// Once the answer is no to all, a file whose outputs all exist is kept without being converted:
// the truncated photo below would fail if it were read.
TEST_F(ConvertWorkerTest, NoToAllKeepsFilesWhoseOutputsAllExistWithoutReadingThem)
{
    const std::string first = MakeSource("first.png", "40x20");
    const std::string anim = MakeSource("anim.gif", "anim");
    const std::string photo = MakeSource("photo.jpg", "400x300");
    const std::string bytes = ReadFileBytes(photo);
    ASSERT_TRUE(WriteFileBytes(photo, bytes.substr(0, bytes.size() / 2)));
    for (const char* name : {"first.png", "anim-0.png", "anim-1.png", "anim-2.png", "photo.png"})
        ASSERT_TRUE(WriteFileBytes(Out(name), "old"));
    target.script = {A::NoToAll};
    parallelFiles = 1;  // the answer is given before the next file begins
    Run({first, anim, photo});
    ASSERT_EQ(target.finished.size(), 3u);
    const std::vector<std::string> kept = {Out("first.png"), Out("anim-0.png"), Out("photo.png")};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(target.finished[i].outcome, FileOutcome::Skipped);
        EXPECT_EQ(FailureText(target.finished[i].failure), "an existing file was kept");
        EXPECT_EQ(target.finished[i].kept, kept[i]);
    }
    EXPECT_EQ(target.asked.size(), 1u);
    EXPECT_EQ(ReadFileBytes(Out("anim-1.png")), "old");
}

// Keep-both names on disk: a result whose name (or any of its frames' names) exists, or appears
// while the run goes on, is put under the first NAME_<n> free on disk and in the plan; frames move
// together; nothing is asked and nothing replaced.
TEST_F(ConvertWorkerTest, KeepBothPutsResultsUnderTheFirstFreeNameAndReplacesNothing)
{
    options.takenName = TakenName::KeepBoth;
    const std::string anim = MakeSource("anim.gif", "anim");
    const std::string photo = MakeSource("photo.png", "40x20");
    const std::string late = MakeSource("late.png", "20x40");
    const std::string other = MakeSource("photo_2.png", "30x30");
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(parallel);
        Restart();
        parallelFiles = parallel;
        for (const char* name : {"anim-1.png", "photo.png", "photo_1.png"})
            ASSERT_TRUE(WriteFileBytes(Out(name), "old"));
        // Appears after the plan, before the file's result is put in place.
        target.onFile = [&](int index) {
            if (index == 2) {
                EXPECT_TRUE(WriteFileBytes(Out("late.png"), "meanwhile"));
            }
        };
        Run({anim, photo, late, other});
        ASSERT_EQ(target.finished.size(), 4u);
        EXPECT_TRUE(target.asked.empty());
        const std::vector<std::vector<std::string>> written = {
            {Out("anim_1-0.png"), Out("anim_1-1.png"), Out("anim_1-2.png")},
            {Out("photo_3.png")},  // photo_2 is the plan's name for the last file
            {Out("late_1.png")},
            {Out("photo_2.png")},
        };
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(target.finished[i].outcome, FileOutcome::Converted) << i;
            EXPECT_EQ(target.finished[i].written, written[i]) << i;
        }
        EXPECT_EQ(Width(Out("photo_3.png")), 10);
        EXPECT_EQ(Width(Out("late_1.png")), 5);
        EXPECT_FALSE(std::filesystem::exists(Out("anim-0.png")));
        for (const char* name : {"anim-1.png", "photo.png", "photo_1.png"})
            EXPECT_EQ(ReadFileBytes(Out(name)), "old") << name;
        EXPECT_EQ(ReadFileBytes(Out("late.png")), "meanwhile");
        EXPECT_TRUE(StagingLeftovers(Out()).empty());
    }
}

// The keep-old choice and an answer given for the whole run before it starts keep every file whose
// outputs are there, without asking, and count each as kept by a standing answer.
TEST_F(ConvertWorkerTest, AStandingAnswerFromTheStartKeepsExistingOutputsWithoutAsking)
{
    const std::vector<std::string> files = MakeSources(2);
    ASSERT_TRUE(WriteFileBytes(Out("src0.png"), "old"));
    const struct {
        const char* what;
        TakenName taken;
        A standing;
    } cases[] = {
        {"keep-old", TakenName::KeepOld, A::Ask},
        {"keep-old over yes to all", TakenName::KeepOld, A::YesToAll},
        {"no to all from the start", TakenName::Ask, A::NoToAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Out("src1.png"));
        target = RecordingObserver();
        target.standing = c.standing;
        options.takenName = c.taken;
        Run(files);
        EXPECT_TRUE(target.asked.empty());
        ASSERT_TRUE(target.summary);
        EXPECT_EQ(target.summary->skipped, 1);
        EXPECT_EQ(target.summary->keptStanding, 1);
        EXPECT_EQ(target.summary->converted, 1);
        EXPECT_EQ(ReadFileBytes(Out("src0.png")), "old");
    }
}

// A second request abandons the file converting: it fails as stopped, nothing of it is left in
// the output folder, and no other file starts.
TEST_F(ConvertWorkerTest, AbortAbandonsTheFileConvertingAndLeavesNothing)
{
    record.newWidth = 3000;
    record.newHeight = 3000;
    const std::string big = MakeSource("big.png", "2000x2000");
    const std::vector<std::string> small = MakeSources(2);
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(parallel);
        Restart();
        parallelFiles = parallel;
        target.onFile = [&](int index) {
            if (index == 0)
                abort.request_stop();
        };
        Run({big, small[0], small[1]});
        ASSERT_EQ(target.finished.size(), 1u);
        EXPECT_EQ(target.finished[0].outcome, FileOutcome::Failed);
        EXPECT_EQ(FailureText(target.finished[0].failure), "stopped before it was finished");
        EXPECT_TRUE(target.Stopped());
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

// Staging folders left by a run that was killed go at the next run into that folder; one whose
// owner still holds its lock stays, and so do loose files of older runs, which cannot be told
// from a user's.
TEST_F(ConvertWorkerTest, StaleStagingFoldersAreRemovedOnlyWhenTheirLockIsFree)
{
    for (const char* name : {".kestrova-part-stale1", ".kestrova-part-live01"}) {
        ASSERT_EQ(mkdir(Out(name).c_str(), 0700), 0);  // as private as the program makes them
        ASSERT_TRUE(WriteFileBytes(Out(name) + "/result-0.png", "half"));
    }
    ASSERT_TRUE(WriteFileBytes(Out("kestrova-part-123-4.png"), "older run"));
    const int live = open(Out(".kestrova-part-live01").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    Run(MakeSources(1));
    close(live);
    EXPECT_EQ(target.Succeeded(), 1);
    EXPECT_FALSE(std::filesystem::exists(Out(".kestrova-part-stale1")));
    EXPECT_TRUE(std::filesystem::exists(Out(".kestrova-part-live01/result-0.png")));
    EXPECT_EQ(ReadFileBytes(Out("kestrova-part-123-4.png")), "older run");
}

constexpr const char* kSmallDisk = "KESTROVA_TEST_SMALL_DISK";

// A full disk stops the run at the file that found it full: that file fails, no other starts, and
// the summary says which folder is full, how much is left and which source needed more. Runs in a
// copy of this test inside a mount namespace of its own, on a tmpfs of 150 KB.
TEST_F(ConvertWorkerTest, AFullDiskStopsTheRunWithOneReason)
{
    if (const char* disk = std::getenv(kSmallDisk)) {
        SetFieldText(record.outputFolder, disk);
        SetFieldText(record.outputFormat.extension, "bmp");  // 60 KB a picture
        record.newWidth = 200;
        record.newHeight = 200;
        parallelFiles = 1;
        std::vector<std::string> files;
        for (int i = 0; i < 6; ++i)
            files.push_back(MakeSource("s" + std::to_string(i) + ".png", "400x200"));
        Run(files);
        ASSERT_TRUE(target.summary);
        ASSERT_GE(target.finished.size(), 2u);
        ASSERT_LT(target.finished.size(), files.size());
        for (std::size_t i = 0; i + 1 < target.finished.size(); ++i)
            EXPECT_EQ(target.finished[i].outcome, FileOutcome::Converted) << i;
        EXPECT_EQ(FailureText(target.finished.back().failure), std::string(disk) + ": No space left on device");
        EXPECT_TRUE(target.summary->stopped);
        ASSERT_EQ(target.summary->notStarted.size(), files.size() - target.finished.size());
        EXPECT_EQ(target.summary->notStarted.front().input, files[target.finished.size()]);
        const std::string& reason = target.summary->stopReason;
        EXPECT_EQ(reason.rfind("the disk of " + std::string(disk) + " is full (", 0), 0u) << reason;
        EXPECT_NE(reason.find("KB free; " + files[target.finished.size() - 1] + " needed more)"), std::string::npos)
            << reason;
        EXPECT_TRUE(StagingLeftovers(disk).empty());
        return;
    }
    const std::string disk = dir.Path("disk");
    std::filesystem::create_directory(disk);
    const std::vector<std::string> mountSmallDisk = {
        "unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=150k tmpfs \"$0\" && exec \"$@\"", disk};
    std::vector<std::string> probe = mountSmallDisk;
    probe.push_back("true");
    if (RunCommand(probe, ThisEnvironment()) != 0)
        GTEST_SKIP() << "unshare -rm or a tmpfs mount inside it is refused here, so no small disk can be made";
    EXPECT_EQ(RunThisTestUnder(mountSmallDisk, kSmallDisk, disk), 0);
}

// Each run shares the library's whole thread limit out among its files, so two side by side would
// give the machine twice its threads: a second run that starts while the first is under way waits
// for it. Neither leaves the process's limit changed.
TEST_F(ConvertWorkerTest, RunsAtTheSameTimeGoOneAfterTheOtherAndGiveBackTheThreadLimit)
{
    const MagickSizeType before = GetMagickResourceLimit(ThreadResource);
    const std::vector<std::string> files = MakeSources(3);
    std::filesystem::create_directory(Out("second"));
    ProjectConfig secondRecord = record;
    SetFieldText(secondRecord.outputFolder, Out("second"));
    std::mutex mutex;
    std::condition_variable changed;
    bool firstDone = false;
    RecordingObserver second;
    // The second run, once started, holds its first file until the first run has ended.
    second.onFile = [&](int) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return firstDone; });
    };
    std::thread secondRun;
    target.onFile = [&](int index) {
        if (index == 0)
            secondRun = std::thread([&] { ConvertWorker(PrepareJob(secondRecord, files), second, {}, 3); });
    };
    parallelFiles = 3;
    Run({files[0]});
    {
        const std::lock_guard lock(mutex);
        firstDone = true;
    }
    changed.notify_all();
    secondRun.join();
    EXPECT_EQ(target.Succeeded(), 1);
    EXPECT_EQ(second.Succeeded(), 3);
    EXPECT_EQ(GetMagickResourceLimit(ThreadResource), before);
}

TEST(TouchedFiles, OverlapWhenOneWritesWhatTheOtherReadsOrWrites)
{
    const struct {
        TouchedFiles a;
        TouchedFiles b;
        bool overlap;
    } cases[] = {
        {{"/in/a.png", {"/out/a.jpg"}}, {"/in/b.png", {"/out/b.jpg"}}, false},
        {{"/in/a.png", {"/out/x.jpg"}}, {"/in2/a.png", {"/out/x.jpg"}}, true},
        {{"/in/a.png", {"/out/x.jpg"}}, {"/out/x.jpg", {"/out2/x.jpg"}}, true},   // reads what the other writes
        {{"/out/x.jpg", {"/out2/x.jpg"}}, {"/in/a.png", {"/out/x.jpg"}}, true},   // writes what the other reads
        {{"/in/a.png", {"/out/x.jpg"}}, {"/in/a.png", {"/out/y.jpg"}}, false},    // two readers
        {{"/in/a.png", {"/out/a.jpg", "/out/t/a.jpg"}}, {"/in/b.png", {"/out/t/a.jpg"}}, true},  // a later variant
        {{"/in/a.png", {"/out/a.jpg", "/out/b.png"}}, {"/out/b.png", {"/out/c.jpg"}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap) << c.a.input << " / " << c.b.input;
}

TEST(TotalsText, FillsInBothCounts)
{
    EXPECT_EQ(TotalsText(3, 1), "Succeeds:3, Fails:1");
}

}  // namespace

#include "core/run/convert_worker.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

#include "convert_fixture.h"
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

struct MeetingCase {
    const char* name;
    std::vector<std::string> sources;  // under in/, made as "WxH:name"
    std::vector<A> script;
    std::vector<std::string> asked;    // under out/
    std::vector<bool> converted;
};

// Files that meet in one output (or one reads what another writes) must find what a run of one
// file at a time leaves: the later one is asked about the earlier one's output, and its answer
// decides what stays. Sources are large enough that a file that did not wait would find nothing.
TEST_F(ConvertWorkerTest, FilesThatMeetBehaveAsOneAtATime)
{
    record.newWidth = 100;
    record.newHeight = 100;
    const std::vector<MeetingCase> cases = {
        {"same output, yes then no",
         {"800x400:a/x.png", "800x200:b/x.png", "800x100:c/x.png"},
         {A::Yes, A::No},
         {"x.png", "x.png"},
         {true, true, false}},
        {"same output, no to all",
         {"800x400:a/x.png", "800x200:b/x.png", "800x100:c/x.png"},
         {A::NoToAll},
         {"x.png"},
         {true, false, false}},
        {"a numbered frame of an earlier output",
         {"anim:anim.gif", "800x200:anim-1.png"},
         {A::Yes},
         {"anim-1.png"},
         {true, true}},
    };
    for (const MeetingCase& c : cases) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            SCOPED_TRACE(testing::Message() << c.name << ", repeat " << repeat);
            std::filesystem::remove_all(In());
            Restart();
            parallelFiles = 3;
            std::vector<std::string> files;
            for (const std::string& source : c.sources) {
                const auto colon = source.find(':');
                files.push_back(In(source.substr(colon + 1)));
                std::filesystem::create_directories(std::filesystem::path(files.back()).parent_path());
                const std::string size = source.substr(0, colon);
                if (size == "anim")
                    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "800x400", "gradient:red-blue", "xc:green",
                                                   "xc:blue", files.back()}));
                else
                    ASSERT_TRUE(RunConvertCommand({"convert", "-size", size, "gradient:red-blue", files.back()}));
            }
            target.script = c.script;
            Run(files);
            std::vector<std::string> asked;
            for (const std::string& name : c.asked)
                asked.push_back(Out(name));
            EXPECT_EQ(target.asked, asked);
            std::vector<bool> converted;
            for (const auto& result : target.results)
                converted.push_back(result.second);
            EXPECT_EQ(converted, c.converted);
        }
    }
    // The last case left the second file's picture in the frame's place (100 x 25, not 100 x 50).
    EXPECT_EQ(Height(Out("anim-1.png")), 25);
    EXPECT_EQ(Height(Out("anim-0.png")), 50);
}

// The library's thread limit is one setting for the whole process, shared out by each run and
// given back at its end. A second run that starts while the first is under way waits for it, so
// the limit is the same after both as before: were they to overlap, the later one would give back
// the share the first had made.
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
        {{"/in/a.png", "/out/a.jpg"}, {"/in/b.png", "/out/b.jpg"}, false},
        {{"/in/a.png", "/out/x.jpg"}, {"/in2/a.png", "/out/x.jpg"}, true},
        {{"/in/a.png", "/out/x.jpg"}, {"/out/x.jpg", "/out2/x.jpg"}, true},   // reads what the other writes
        {{"/out/x.jpg", "/out2/x.jpg"}, {"/in/a.png", "/out/x.jpg"}, true},   // writes what the other reads
        {{"/in/a.png", "/out/x.jpg"}, {"/in/a.png", "/out/y.jpg"}, false},    // two readers
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap) << c.a.input << " " << c.a.output << " / " << c.b.input << " " << c.b.output;
}

TEST(TotalsText, FillsInBothCounts)
{
    EXPECT_EQ(TotalsText(3, 1), "Succeeds:3, Fails:1");
}

}  // namespace

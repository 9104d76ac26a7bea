#include "core/run/converted_ahead.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "core/run/concurrent_files.h"
#include "core/run/loading_list.h"

namespace {

class ConvertedAheadTest : public ConvertFixture {
protected:
    // The files of `sources` followed while they load, converted ahead two at a time.
    std::unique_ptr<ConvertedAhead> Follow(const std::vector<std::string>& sources)
    {
        auto ahead = std::make_unique<ConvertedAhead>(record, options, 2, standing, now);
        LoadingList list;
        list.Expect(sources.size());
        for (const std::string& source : sources)
            list.Add({source, {}});
        list.End();
        ahead->Follow(list);
        return ahead;
    }

    // Once the idle decoders let go of their staging folders, as at the end of a run.
    std::vector<std::string> OutputNames() const
    {
        DecoderPool::Shared().ReleaseStaging();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Out()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    OverwriteAnswer standing = OverwriteAnswer::Ask;
    const std::time_t now = std::time(nullptr);
};

// Files convert ahead in list order up to the first that would have to wait for the run: one
// touching what an earlier one writes, one whose output is there unless the run replaces it
// without a question (else the run's overwrite rules decide about it), one past the results that may wait for their turn (four a slot), and none at all
// where the output folder is still to be made or where keep-both names depend on the whole list. The run takes them over and ends every file as a run from scratch.
TEST_F(ConvertedAheadTest, TheHeadOfTheListConvertsUpToTheFirstFileThatMustWait)
{
    struct Case {
        const char* name;
        int sources;
        std::vector<std::string> extra;  // more sources, after them in the list
        std::string existing;            // an output there before the run
        OverwriteAnswer answer;          // the one that stands from the run's start
        bool folderThere;
        TakenName taken;
        std::size_t ahead;
        int converted;
        int failed;
    };
    const Case cases[] = {
        {"every file", 5, {}, "", OverwriteAnswer::Ask, true, TakenName::Ask, 5, 5, 0},
        {"up to the results that may wait", 10, {}, "", OverwriteAnswer::Ask, true, TakenName::Ask, 8, 10, 0},
        {"up to a file with an earlier one's output", 3, {"src1.bmp", "src4.png"}, "", OverwriteAnswer::Ask, true, TakenName::Ask, 3, 4, 1},
        {"up to a file whose output is there and kept", 4, {}, "src2.png", OverwriteAnswer::NoToAll, true,
         TakenName::Ask, 2, 3, 0},
        {"past a file whose output is there and replaced", 4, {}, "src2.png", OverwriteAnswer::YesToAll, true,
         TakenName::Ask, 4, 4, 0},
        {"output folder to be made", 3, {}, "", OverwriteAnswer::Ask, false, TakenName::Ask, 0, 3, 0},
        {"keep-both names", 3, {}, "", OverwriteAnswer::Ask, true, TakenName::KeepBoth, 0, 3, 0},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        std::filesystem::remove_all(In());
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(In());
        if (run.folderThere)
            std::filesystem::create_directory(Out());
        std::vector<std::string> sources = MakeSources(run.sources);
        for (const std::string& name : run.extra) {
            sources.push_back(In(name));
            ASSERT_TRUE(WriteTestImage(sources.back(), 40, 20));
        }
        if (!run.existing.empty()) {
            ASSERT_TRUE(WriteTestImage(Out(run.existing), 8, 8));
        }
        options.takenName = run.taken;
        standing = run.answer;
        const std::unique_ptr<ConvertedAhead> ahead = Follow(sources);
        EXPECT_EQ(ahead->Count(), run.ahead);
        std::filesystem::create_directories(Out());
        target = RecordingObserver{};
        target.standing = standing;
        ConvertWorker(PrepareJob(record, sources, options, {}, now), target, *ahead, {}, 2);
        ASSERT_TRUE(target.summary);
        EXPECT_EQ(target.summary->converted, run.converted);
        EXPECT_EQ(target.summary->failed, run.failed);
        EXPECT_EQ(target.finished.size(), sources.size());
        EXPECT_TRUE(StagingLeftovers(Out()).empty());
    }
}

// A run refused once the whole list is known leaves nothing of what was converted ahead; a run
// whose plan is not the one the files were converted for (here a file fewer, so that the numbers
// move) converts its files afresh.
TEST_F(ConvertedAheadTest, WhatARunDoesNotTakeOverLeavesNothing)
{
    std::vector<std::string> sources = MakeSources(3);
    ASSERT_TRUE(WriteTestImage(sources[1], 20, 40));
    Follow(sources).reset();
    EXPECT_TRUE(OutputNames().empty());

    record.rename = 1;
    SetFieldText(record.renamePattern, "n#");
    const std::unique_ptr<ConvertedAhead> ahead = Follow(sources);
    ASSERT_EQ(ahead->Count(), 3u);
    ConvertWorker(PrepareJob(record, {sources[0], sources[2]}, options, {}, now), target, *ahead, {}, 2);
    ASSERT_TRUE(target.summary);
    EXPECT_EQ(target.summary->converted, 2);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"N1.png", "N2.png"}));
    EXPECT_EQ(Width(Out("N2.png")), 10);
}

}  // namespace

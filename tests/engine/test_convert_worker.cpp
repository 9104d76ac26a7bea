#include "engine/convert_worker.h"

#include "convert_fixture.h"
#include "platform/win_messages.h"

namespace {

class ConvertWorkerTest : public ConvertFixture {};

// A stop that arrives while file k is under way lets file k finish and touches nothing after it.
TEST_F(ConvertWorkerTest, StopDuringAFileEndsTheRunBeforeTheNext)
{
    const std::vector<std::string> files = MakeSources(4);
    for (const int k : {0, 2}) {
        SCOPED_TRACE(k);
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        target = RecordingTarget();
        target.onFile = [&, k](int index) {
            if (index == k)
                queue.Post(WM_QUIT, kStopCode);
        };
        Run(files);
        EXPECT_EQ(target.doneCode, kStopCode);
        EXPECT_EQ(target.results.size(), static_cast<std::size_t>(k + 1));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::filesystem::exists(Out("src" + std::to_string(i) + ".png")), i <= k) << i;
    }
}

TEST_F(ConvertWorkerTest, AFullRunReportsEveryFileAndEndsWithZero)
{
    const std::vector<std::string> files = MakeSources(3);
    Run(files);
    const std::vector<std::pair<int, bool>> expected = {{0, true}, {1, true}, {2, true}};
    EXPECT_EQ(target.results, expected);
    EXPECT_EQ(target.reportedOutputs, (std::vector<std::string>{Out("src0.png"), Out("src1.png"), Out("src2.png")}));
    EXPECT_EQ(target.doneCode, 0u);
}

// A stop that comes while the last file is converted is not seen: the run ends normally.
TEST_F(ConvertWorkerTest, StopDuringTheLastFileEndsNormally)
{
    const std::vector<std::string> files = MakeSources(2);
    target.onFile = [&](int index) {
        if (index == 1)
            queue.Post(WM_QUIT, kStopCode);
    };
    Run(files);
    EXPECT_EQ(target.doneCode, 0u);
    EXPECT_EQ(target.Succeeded(), 2);
}

TEST(TotalsText, FillsInBothCounts)
{
    EXPECT_EQ(TotalsText(3, 1), "Succeeds:3, Fails:1");
}

}  // namespace

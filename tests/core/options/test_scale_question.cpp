/*
 * Checks when LargeScaleQuestion asks whether a resize factor was meant as a percentage, how the
 * question is worded and which factor it offers instead. A table covers both sides of the limit
 * and the settings under which the factor is not used. A second test pins down the closing words
 * of the question.
 */
#include "core/options/scale_question.h"

#include <gtest/gtest.h>

#include "core/record/project_config.h"

namespace {

// Initialises the whole record first, so that the three fields set here are the only ones that
// differ from its defaults.
ProjectConfig Record(int resize, int mode, float scale)
{
    ProjectConfig record;
    InitProjectConfig(record);
    record.resize = resize;
    record.resizeMode = mode;
    record.scale = scale;
    return record;
}

}  // namespace

TEST(ScaleQuestionTest, AsksOnlyAboutAPercentageFactorAboveTen)
{
    // The factor offered is a hundredth of the one given, to two decimals: 12.5 gives 0.12 and
    // 10.01 gives 0.1. The sizes in the text are rounded to whole pixels, so 80 times 10.01, or
    // 800.8, reads 801. Exactly 10 is not asked about.
    const struct {
        int resize, mode;
        float scale;
        const char* textStart;  // null: nothing asked
        float meant;
    } cases[] = {
        {1, Percentage, 50.0f, "50.00 makes each side 50 times larger: 100 x 80 becomes 5000 x 4000.", 0.5f},
        {1, Percentage, 12.5f, "12.50 makes each side 12.5 times larger: 100 x 80 becomes 1250 x 1000.", 0.12f},
        {1, Percentage, 250.0f, "250.00 makes each side 250 times larger: 100 x 80 becomes 25000 x 20000.", 2.5f},
        {1, Percentage, 10.01f, "10.01 makes each side 10.01 times larger: 100 x 80 becomes 1001 x 801.", 0.1f},
        {1, Percentage, 10.0f, nullptr, 0},
        {1, Percentage, 0.5f, nullptr, 0},
        {0, Percentage, 50.0f, nullptr, 0},  // no resizing at all
        {1, Pixels, 50.0f, nullptr, 0},      // the factor is not in use
        {1, OneSide, 50.0f, nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto question = LargeScaleQuestion(Record(c.resize, c.mode, c.scale));
        // Has to stop the test on a mismatch, because the lines below read the question and
        // compare it with textStart.
        ASSERT_EQ(question.has_value(), c.textStart != nullptr) << c.scale << " mode " << c.mode;
        if (!question)
            continue;
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // how the text begins.
        EXPECT_EQ(question->text.rfind(c.textStart, 0), 0u) << question->text;
        EXPECT_NE(question->text.find("Did you mean"), std::string::npos) << question->text;
        EXPECT_FLOAT_EQ(question->meantScale, c.meant) << c.scale;
    }
}

// The factor offered is what the page will show with two decimals and read back.
TEST(ScaleQuestionTest, OffersThePercentAsTheFactorThePageShows)
{
    const auto question = LargeScaleQuestion(Record(1, Percentage, 50.0f));
    ASSERT_TRUE(question);
    EXPECT_NE(question->text.find("Did you mean 50 percent? Yes uses 0.50 instead, No keeps 50.00"), std::string::npos)
        << question->text;
    // Compared exactly, which works because 0.5 has an exact binary form.
    EXPECT_EQ(question->meantScale, 0.5f);
}

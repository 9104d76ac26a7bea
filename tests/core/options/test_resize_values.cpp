/*
 * Tests how the numbers typed for a resize are read, shown and stepped by arrows. Reading is
 * lenient: leading blanks are skipped, the number ends at the first character that does not belong
 * to it, and text without a number counts as 0. The step functions take text and return text,
 * clamped to their range. One test changes the numeric locale, which the whole process shares, and
 * sets it back to "C" before it ends.
 */
#include "core/options/resize_values.h"

#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(ResizeValuesTest, DecimalTextReadsLikeAtoi)
{
    // Values beyond 32 bits stop at the nearest limit. The lowest one is written as -2147483647 -
    // 1 because 2147483648 does not fit an int, and the minus would only be applied to it
    // afterwards.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"640", 640},          {"12abc", 12},           {"abc", 0},
        {"", 0},               {"  \t42", 42},          {"+7", 7},
        {"-3", -3},            {"0", 0},                {"1,000", 1},
        {"1.9", 1},            {"- 5", 0},              {"999999999", 999999999},
        {"2147483647", 2147483647},                     {"-2147483648", -2147483647 - 1},
        {"99999999999", 2147483647},                    {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ResizeValuesTest, ScaleTextReadsLikeAtofWithThePoint)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.50", 0.5f}, {"1,5", 1.0f},  {"abc", 0.0f},   {"", 0.0f},       {" 2.25x", 2.25f},
        {"-1.5", -1.5f}, {"0.004", 0.004f}, {"1e2", 100.0f}, {"99999.00", 99999.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadScale(c.text), c.value) << '"' << c.text << '"';
    // 1e300 fits a double but not a float, so it becomes infinity with its sign kept.
    EXPECT_EQ(ReadScale("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ReadScale("-1e300"), -std::numeric_limits<float>::infinity());
}

// A user locale with a decimal comma must not change how texts are read or written.
TEST(ResizeValuesTest, PointStaysTheSeparatorUnderACommaLocale)
{
    bool comma = false;
    // setlocale returns null for a locale that is not installed, so the names are tried until one
    // is accepted and really uses a comma.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
            comma = true;
            break;
        }
    if (!comma) {
        // A locale without a comma may have been set by the loop, and the skip leaves the test at
        // once, so the reset comes first.
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(ReadScale("1.5"), 1.5f);
    EXPECT_EQ(ReadScale("1,5"), 1.0f);
    EXPECT_EQ(FormatScale(1.5), "1.50");
    EXPECT_EQ(*StepPercent("0.50", 1), "1.50");
    std::setlocale(LC_NUMERIC, "C");
}

TEST(ResizeValuesTest, ScaleIsShownWithTwoDecimals)
{
    // 1.005f is stored slightly below 1.005, so it rounds down to 1.00.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5f, "0.50"}, {0.004f, "0.00"}, {2.0f, "2.00"}, {0.3f, "0.30"}, {99999.0, "99999.00"},
        {1.005f, "1.00"}, {-1.5, "-1.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScale(c.value), c.text) << c.value;
}

TEST(ResizeValuesTest, PercentArrowsStepByOneAndClamp)
{
    // The result is clamped after the step: 0.50 - 1 is -0.50 and becomes 0.01, 99998.7 + 1 is
    // 99999.7 and becomes 99999.00. A delta of 0 steps up like 1, so "2" gives 3.00.
    const struct {
        const char* text;
        int delta;
        const char* result;
    } cases[] = {
        {"0.50", 1, "1.50"},      {"0.50", -1, "0.01"},      {"abc", 1, "1.00"},
        {"99998.7", 1, "99999.00"}, {"0.01", -1, "0.01"},    {"2", 0, "3.00"},
        {"5.25", -1, "4.25"},     {"1,5", 1, "2.00"},        {"99999", 1, "99999.00"},
        {"1e9", -1, "99999.00"},  {"-40", 1, "0.01"},        {"1.01", -1, "0.01"},
    };
    for (const auto& c : cases) {
        const auto stepped = StepPercent(c.text, c.delta);
        ASSERT_TRUE(stepped) << c.text;
        EXPECT_EQ(*stepped, c.result) << '"' << c.text << "\" delta " << c.delta;
    }
    // An empty text gives no result at all, unlike "abc", which counts as 0 and steps to 1.00.
    EXPECT_FALSE(StepPercent("", 1));
    EXPECT_FALSE(StepPercent("", -1));
}

TEST(ResizeValuesTest, IntegerArrowsStopOrWrapAtTheEnds)
{
    constexpr std::int32_t kMax = 999999999;
    // With wrap, a step past one end lands on the other; without it the value stays at the end.
    // "5000000000" is above what 32 bits hold even before the step, and must still give the upper
    // end.
    const struct {
        const char* text;
        int delta;
        bool wrap;
        const char* result;
    } cases[] = {
        {"640", 1, false, "641"},        {"640", -1, false, "639"},
        {"999999999", 1, false, "999999999"}, {"999999999", 1, true, "1"},
        {"1", -1, false, "1"},           {"1", -1, true, "999999999"},
        {"12abc", 1, false, "13"},       {"abc", 1, false, "1"},
        {"abc", -1, false, "1"},         {"999", 1, false, "1000"},
        {"-50", 1, false, "1"},          {"5000000000", 1, false, "999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepInteger(c.text, c.delta, 1, kMax, c.wrap), c.result)
            << '"' << c.text << "\" delta " << c.delta << " wrap " << c.wrap;
}

}  // namespace

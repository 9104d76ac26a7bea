/*
 * Checks that a typed quality is read strictly: surrounding blanks and leading zeros pass, while a
 * sign, a fraction, stray characters or a number outside 1 to 100 gives no value instead of a
 * clamped one.
 */
#include "core/options/quality_values.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

TEST(QualityValuesTest, OnlyAWholeNumberFrom1To100IsAQuality)
{
    const struct {
        const char* text;
        std::optional<int> quality;
    } cases[] = {
        {"1", 1},          {"100", 100},       {"85", 85},          {" \t42 ", 42},   {"007", 7},
        {"0", std::nullopt}, {"101", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt},
        {"", std::nullopt},  {"  ", std::nullopt},  {"9O", std::nullopt}, {"12abc", std::nullopt},
        {"8 5", std::nullopt}, {"85.5", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadQuality(c.text), c.quality) << '"' << c.text << '"';
}

}  // namespace

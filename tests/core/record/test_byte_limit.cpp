// Byte limits as users write them, and back: K and M are thousands and millions.
#include <gtest/gtest.h>

#include "core/record/byte_limit.h"

namespace {

TEST(ByteLimitTest, TextsAndTheLimitsTheySay)
{
    // `shown` is the one spelling a limit is written back in, which may differ from what was
    // typed: 3000 becomes 3K, while 1500 is no whole number of thousands and stays.
    const struct {
        const char* text;
        std::uint64_t bytes;
        const char* shown;
    } taken[] = {
        {"none", 0, "none"},        {"1", 1, "1"},         {"1500", 1500, "1500"}, {"300K", 300000, "300K"},
        {"300k", 300000, "300K"},   {"2M", 2000000, "2M"}, {"2500K", 2500000, "2500K"},
        {"3000", 3000, "3K"},       {"1000M", 1000000000, "1000M"},
    };
    for (const auto& c : taken) {
        EXPECT_EQ(ParseByteLimit(c.text), c.bytes) << c.text;
        EXPECT_EQ(ByteLimitText(c.bytes), c.shown) << c.text;
        EXPECT_EQ(ParseByteLimit(ByteLimitText(c.bytes)), c.bytes) << c.text;
    }
    // Zero is spelled only as "none". 1000M is the top, so one byte more is refused, as is a
    // number beyond 64 bits, which must not wrap round.
    for (const char* refused : {"", "0", "0K", "K", "-1", "+5", "1.5K", "10 K", "10KB", "1001M", "1000000001",
                                "99999999999999999999", "none "})
        EXPECT_FALSE(ParseByteLimit(refused)) << '"' << refused << '"';
}

}  // namespace

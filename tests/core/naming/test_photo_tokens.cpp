// The tokens that name an output after the photo: its own folder and when it was taken.
#include <gtest/gtest.h>

#include "core/naming/capture_time.h"
#include "core/naming/output_naming.h"

namespace {

// 30 September 2010, 14:05:09 by the camera's clock.
constexpr CaptureTime kTaken{2010, 9, 30, 14, 5, 9};

ProjectConfig Renaming(const char* pattern, const char* folder = nullptr)
{
    ProjectConfig config = DefaultProjectConfig();
    config.changeFormat = 0;
    config.rename = 1;
    SetFieldText(config.renamePattern, pattern);
    config.changeFolder = folder != nullptr;
    if (folder)
        SetFieldText(config.outputFolder, folder);
    return config;
}

OutputOptions WithPhotoTokens(bool on)
{
    OutputOptions options;
    options.photoTokens = on;
    return options;
}

// The input is /Photos/ABC/John.jpg at list position 31 (number 32); the clock is at 0.
TEST(PhotoTokensTest, ExpandAsThePhotoSaysOnlyWhereThePatternWasGivenKnowingThem)
{
    const struct {
        const char* pattern;
        bool tokens;
        std::optional<CaptureTime> taken;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"$CY-$CM-$CD_*", true, kTaken, nullptr, "/Photos/ABC/2010-09-30_John.jpg"},
        {"$ch$cn$cs", true, kTaken, nullptr, "/Photos/ABC/140509.jpg"},
        {"$F_#####", true, kTaken, "/Out", "/Out/ABC_00032.jpg"},
        {"$P_$F", true, kTaken, "/Out", "/Out/Out_ABC.jpg"},
        // A stored pattern keeps every "$" and letter as it was written.
        {"$CY_$F#", false, kTaken, nullptr, "/Photos/ABC/$CY_$F32.jpg"},
        // "$C" before a letter that is no time token is literal, as "$X" is.
        {"$CX$C#", true, kTaken, nullptr, "/Photos/ABC/$CX$C32.jpg"},
        {"*$C", true, kTaken, nullptr, "/Photos/ABC/John$C.jpg"},
        // No capture time: its tokens give nothing, as a clock that cannot be read does.
        {"$CY*", true, std::nullopt, nullptr, "/Photos/ABC/John.jpg"},
        {"$CY-$CM-$CD", true, CaptureTime{987, 1, 2, 3, 4, 5}, nullptr, "/Photos/ABC/0987-01-02.jpg"},
    };
    for (const auto& c : cases) {
        const std::string output = BuildOutputPath("/Photos/ABC/John.jpg", Renaming(c.pattern, c.folder),
                                                   WithPhotoTokens(c.tokens), 31, 0, {}, c.taken);
        EXPECT_EQ(output, c.expected) << c.pattern;
    }
}

TEST(PhotoTokensTest, OnlyACaptureTimeTokenNeedsTheCaptureTimes)
{
    const struct {
        const char* pattern;
        bool tokens;
        bool needs;
    } cases[] = {
        {"$CY_*", true, true},   {"x$cs#", true, true}, {"$CY_*", false, false}, {"$F_*", true, false},
        {"$Y$M$D_*", true, false}, {"$CX*$C", true, false}, {"*$", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesNeedCaptureTimes(Renaming(c.pattern), WithPhotoTokens(c.tokens)), c.needs) << c.pattern;
    ProjectConfig notRenaming = Renaming("$CY_*");
    notRenaming.rename = 0;
    EXPECT_FALSE(NamesNeedCaptureTimes(notRenaming, WithPhotoTokens(true)));
}

TEST(PhotoTokensTest, AnExifDateIsTakenAsWrittenAndABlankOrZeroOneIsNone)
{
    const struct {
        const char* text;
        std::optional<CaptureTime> expected;
    } cases[] = {
        {"2010:09:30 14:05:09", kTaken},
        {"2016:12:31 23:59:60", CaptureTime{2016, 12, 31, 23, 59, 60}},
        {"2010:09:30 14:05:09.123+02:00", kTaken},
        {"0000:00:00 00:00:00", std::nullopt},
        {"    :  :     :  :  ", std::nullopt},
        {"2010:13:30 14:05:09", std::nullopt},
        {"2010:09:30 24:05:09", std::nullopt},
        {"2010-09-30 14:05:09", std::nullopt},
        {"2010:09:30 14:05", std::nullopt},
        {"2010:09:30 14:05:+9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCaptureTime(c.text), c.expected) << '"' << c.text << '"';
}

TEST(PhotoTokensTest, AFileTimeStandsInUtcOrLocalTime)
{
    // 4 March 2021, 05:06:07 UTC.
    const std::time_t when = 1614834367;
    EXPECT_EQ(CaptureTimeAt(when, true), (CaptureTime{2021, 3, 4, 5, 6, 7}));
    std::tm local{};
    ASSERT_TRUE(localtime_r(&when, &local));
    EXPECT_EQ(CaptureTimeAt(when, false)->hour, local.tm_hour);
}

}  // namespace

/*
 * Checks how an output path is built from an input path, a project's settings, a list position and
 * a time. A table drives BuildOutputPath as a whole, and the tests after it call ReplaceFolder,
 * ReplaceExtension, ExpandRenamePattern and PatternReadsClock directly for the edge cases. The
 * time is passed in as an argument, so the expected names can be written out in full.
 * BuildOutputPath takes a position and adds the project's sequence start to it, while
 * ExpandRenamePattern takes the finished number.
 */
#include "core/naming/output_naming.h"

#include <gtest/gtest.h>

#include "core/record/output_format_table.h"

namespace {

// 30 September 2010, 14:05:09 local time.
std::time_t FixedClock()
{
    std::tm local{};
    local.tm_year = 2010 - 1900;
    // Months count from 0, so 8 is September.
    local.tm_mon = 8;
    local.tm_mday = 30;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    // A negative value lets mktime work out whether daylight saving applies. With 0 or 1 the hour
    // could come out shifted in some time zones, and the names expecting 14 would fail there.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// One row of the table. A null or -1 switches its setting off, so a row can turn on just what it
// is about.
struct NamingCase {
    const char* name;
    const char* pattern;     // null: rename off
    // An index into the rows of BuildOutputFormatTable, so the cases depend on their order: 1 has
    // to be bmp and 5 png.
    int formatRow;           // -1: changeFormat off
    const char* folder;      // null: changeFolder off
    // The number in the name is this plus the list position: 1 + 31 gives 32, and 100 + 31 gives
    // 131.
    int sequenceStart;
    const char* expected;
};

// GoogleTest finds this by its name and signature and prints the case's name with a failure
// instead of the raw bytes of the struct.
void PrintTo(const NamingCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a row into settings, starting from the defaults. A text field is filled only when its
// switch is on, since the pointer is null otherwise.
ProjectConfig ConfigFor(const NamingCase& c)
{
    ProjectConfig config = DefaultProjectConfig();
    config.changeFormat = c.formatRow >= 0;
    if (c.formatRow >= 0)
        config.outputFormat = BuildOutputFormatTable().rows.at(c.formatRow);
    config.changeFolder = c.folder != nullptr;
    if (c.folder)
        SetFieldText(config.outputFolder, c.folder);
    config.rename = c.pattern != nullptr;
    if (c.pattern)
        SetFieldText(config.renamePattern, c.pattern);
    config.sequenceStart = c.sequenceStart;
    return config;
}

class BuildOutputPathTest : public ::testing::TestWithParam<NamingCase> {};

// The input is /Photos/ABC/John.jpg at list position 31.
TEST_P(BuildOutputPathTest, MatchesTheNamingTable)
{
    const NamingCase& c = GetParam();
    EXPECT_EQ(BuildOutputPath("/Photos/ABC/John.jpg", ConfigFor(c), {}, 31, FixedClock()), c.expected);
}

// Literals come out in capitals while the title put in for "*" keeps its case, so "*_tn" gives
// John_TN. A run of "#" is a least width: 131 is not cut to fit a single one. A minus sign takes
// up one of the places: -34 + 31 is -3, and "###" makes it -03. An unknown token such as "$x"
// stays as a literal and is capitalised like one, and "ß" grows into "SS".
const NamingCase kCases[] = {
    {"Sequence", "Image#####", -1, nullptr, 1, "/Photos/ABC/IMAGE00032.jpg"},
    {"ParentFolder", "$P_#####", -1, nullptr, 1, "/Photos/ABC/ABC_00032.jpg"},
    {"ParentIsOutputFolder", "$P_#####", -1, "/D/Out", 1, "/D/Out/Out_00032.jpg"},
    {"Date", "$Y-$M-$D_#####", -1, nullptr, 1, "/Photos/ABC/2010-09-30_00032.jpg"},
    {"TimeLowerCase", "$h$n$s", -1, nullptr, 1, "/Photos/ABC/140509.jpg"},
    {"TitleUpperCasesLiterals", "*_tn", -1, nullptr, 1, "/Photos/ABC/John_TN.jpg"},
    {"TitleWithNewFormat", "*", 5, nullptr, 1, "/Photos/ABC/John.png"},
    {"RunWiderThanNeeded", "##", -1, nullptr, 1, "/Photos/ABC/32.jpg"},
    {"SequenceStart", "#", -1, nullptr, 100, "/Photos/ABC/131.jpg"},
    {"UnknownDollar", "$x#", -1, nullptr, 1, "/Photos/ABC/$X32.jpg"},
    {"FolderWithTrailingSeparator", nullptr, -1, "/D/Out/", 1, "/D/Out/John.jpg"},
    {"FormatAndFolder", nullptr, 1, "/D/Out", 1, "/D/Out/John.bmp"},
    {"AllOff", nullptr, -1, nullptr, 1, "/Photos/ABC/John.jpg"},
    {"NegativeInsidePadding", "###", -1, nullptr, -34, "/Photos/ABC/-03.jpg"},
    {"TrailingDollar", "a$", -1, nullptr, 1, "/Photos/ABC/A$.jpg"},
    {"SeparateRunsSameNumber", "#_##", -1, nullptr, 1, "/Photos/ABC/32_32.jpg"},
    {"NoTokenSameNameForAll", "x", -1, nullptr, 1, "/Photos/ABC/X.jpg"},
    {"UnicodeUpperCase", "straße_é_*", -1, nullptr, 1, "/Photos/ABC/STRASSE_É_John.jpg"},
};

// The names become part of the test names, where GoogleTest accepts just letters, digits and
// underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Examples, BuildOutputPathTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputNamingTest, FolderWithOrWithoutTrailingSeparatorAgree)
{
    EXPECT_EQ(ReplaceFolder("/a/b/c.jpg", "/out"), "/out/c.jpg");
    EXPECT_EQ(ReplaceFolder("/a/b/c.jpg", "/out/"), "/out/c.jpg");
    // A bare file name has no folder part to replace, so it is returned as it is.
    EXPECT_EQ(ReplaceFolder("c.jpg", "/out"), "c.jpg");
}

// The extension is the file name's own: a dot in a folder's name never moves the output into
// another folder, and a name without one gets the new extension rather than staying the source.
TEST(OutputNamingTest, TheExtensionIsTakenFromTheFileNameAlone)
{
    const std::time_t now = FixedClock();
    // The two functions treat a missing extension differently. For /a/noext the first adds a dot
    // and "png", while the second keeps the empty extension and still writes the dot, giving
    // noext_1. with nothing after it.
    const struct {
        const char* path;
        const char* newExtension;  // ReplaceExtension with "png"
        const char* renamed;       // ExpandRenamePattern with "*_#"
    } cases[] = {
        {"/a/b/a.b.c.jpg", "/a/b/a.b.c.png", "/a/b/a.b.c_1.jpg"},
        {"/a/noext", "/a/noext.png", "/a/noext_1."},
        {"/a.d/noext", "/a.d/noext.png", "/a.d/noext_1."},
        {"src/a.b/IMG", "src/a.b/IMG.png", "src/a.b/IMG_1."},
        {"/x.y/a.b/c.tif", "/x.y/a.b/c.png", "/x.y/a.b/c_1.tif"},
        {"/a.d/name.", "/a.d/name.png", "/a.d/name_1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReplaceExtension(c.path, "png"), c.newExtension);
        EXPECT_EQ(ExpandRenamePattern(c.path, "*_#", 1, now), c.renamed);
    }
    // The same rule through BuildOutputPath, with the format as the one setting switched on. Row 0
    // supplies jpg, and the dot in a.b must not be taken for the start of an extension.
    ProjectConfig config = DefaultProjectConfig();
    config.changeFormat = 1;
    config.changeFolder = 0;
    config.rename = 0;
    config.outputFormat = BuildOutputFormatTable().rows.at(0);
    EXPECT_EQ(BuildOutputPath("src/a.b/IMG", config, {}, 0, now), "src/a.b/IMG.jpg");
}

TEST(OutputNamingTest, RenameSplitsTheLastComponent)
{
    const std::time_t now = FixedClock();
    EXPECT_EQ(ExpandRenamePattern("/p/a.b.c.jpg", "*", 1, now), "/p/a.b.c.jpg");
    // A file at the root has no parent folder to name, so "$P" expands to nothing and the brackets
    // close up.
    EXPECT_EQ(ExpandRenamePattern("/x.jpg", "[$P]", 1, now), "/[].jpg");  // at the root
    EXPECT_EQ(ExpandRenamePattern("/p/noext", "*", 1, now), "/p/noext.");
    // A bare name stays relative.
    EXPECT_EQ(ExpandRenamePattern("pic.jpg", "#", 7, now), "7.jpg");
}

// "$N" is the minute. Two calls that differ by 60 seconds must give 05 and 06, so no time may be
// kept from one call to the next.
TEST(OutputNamingTest, EachNameReadsItsOwnClock)
{
    const std::time_t now = FixedClock();
    EXPECT_EQ(ExpandRenamePattern("/p/a.jpg", "$N", 1, now), "/p/05.jpg");
    EXPECT_EQ(ExpandRenamePattern("/p/a.jpg", "$N", 1, now + 60), "/p/06.jpg");
}

// What PatternReadsClock says of a pattern is whether its names change with the clock.
TEST(OutputNamingTest, APatternReadsTheClockExactlyWhenItsNamesFollowIt)
{
    const std::time_t now = FixedClock();
    // 400 days lead from 30 September 2010 to 4 November 2011, which changes the year, the month
    // and the day at once.
    const std::time_t later = now + 400 * 24 * 3600 + 3661;
    for (const char* pattern : {"#", "*_$P", "$y#", "a$n#", "$$D#", "$x$#", "#$", "$S", "$P$h", "$$P#"}) {
        SCOPED_TRACE(pattern);
        // The expected answer is not written down but found by expanding the pattern at both
        // times. For odd ones such as "$$D#" or "$x$#" the two functions therefore have to split
        // the pattern into tokens in the same way.
        EXPECT_EQ(PatternReadsClock(pattern),
                  ExpandRenamePattern("/p/a.jpg", pattern, 1, now) != ExpandRenamePattern("/p/a.jpg", pattern, 1, later));
    }
    // Fixed answers for lower-case tokens, as the comparison above would also pass if both
    // functions were wrong together.
    EXPECT_TRUE(PatternReadsClock("x$m#"));
    EXPECT_FALSE(PatternReadsClock("x$p#"));
}

TEST(OutputNamingTest, EveryHashIsADigitHoweverLongTheRun)
{
    const std::time_t now = FixedClock();
    for (const std::size_t run : {63u, 64u, 200u, 259u}) {
        SCOPED_TRACE(run);
        const std::string hashes(run, '#');
        // 32 fills the last two places, so a run of 63 starts with 61 zeros. For -34 the sign
        // takes one place more, which leaves 60.
        EXPECT_EQ(ExpandRenamePattern("/p/a.jpg", hashes, 32, now), "/p/" + std::string(run - 2, '0') + "32.jpg");
        EXPECT_EQ(ExpandRenamePattern("/p/a.jpg", hashes, -34, now), "/p/-" + std::string(run - 3, '0') + "34.jpg");
    }
}

// The bytes FF and FE never occur in UTF-8. They must pass through unchanged, while the ASCII
// letter after them is still capitalised. In the literals the underscore also ends the hex escape,
// which would otherwise take in a following "b" as another digit.
TEST(OutputNamingTest, NonUtf8BytesSurvive)
{
    const std::string path = "/p/\xff\xfe.jpg";
    EXPECT_EQ(ExpandRenamePattern(path, "*_a", 1, FixedClock()), "/p/\xff\xfe_A.jpg");
    EXPECT_EQ(ExpandRenamePattern("/p/a.jpg", "\xff_b", 1, FixedClock()), "/p/\xff_B.jpg");
}

}  // namespace

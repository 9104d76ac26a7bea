#include "core/imaging/imaging_bridge.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

class ImagingBridgeTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ImagingBridgeTest, PingAndReadAgreeOnSize)
{
    const std::string path = dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestImage(path, 321, 123));
    for (const bool ping : {true, false}) {
        const ImagePtr image = ProbeImage(path, ping);
        ASSERT_TRUE(image) << "ping " << ping;
        EXPECT_EQ(image->columns, 321u);
        EXPECT_EQ(image->rows, 123u);
        EXPECT_STREQ(image->magick, "JPEG");
    }
}

TEST_F(ImagingBridgeTest, UnreadableFilesGiveNullInBothModes)
{
    const std::string good = dir.Path("good.png");
    ASSERT_TRUE(WriteTestImage(good, 64, 64));
    const std::string bytes = ReadFileBytes(good);
    ASSERT_GT(bytes.size(), 40u);
    ASSERT_TRUE(WriteFileBytes(dir.Path("empty.png"), ""));
    ASSERT_TRUE(WriteFileBytes(dir.Path("truncated.png"), bytes.substr(0, 30)));
    ASSERT_TRUE(WriteFileBytes(dir.Path("text.png"), "this is not an image"));
    for (const char* name : {"empty.png", "truncated.png", "text.png", "missing.png"})
        for (const bool ping : {true, false})
            EXPECT_FALSE(ProbeImage(dir.Path(name), ping)) << name << " ping " << ping;
}

// Names the library would otherwise read as a coder prefix, a frame selection or a scene format.
TEST_F(ImagingBridgeTest, NamesAreTakenLiterally)
{
    ASSERT_TRUE(WriteTestImage(dir.Path("plain.png"), 20, 10));
    const std::string bytes = ReadFileBytes(dir.Path("plain.png"));
    for (const char* name : {"png:odd.png", "mpri:odd.png", "frame[1].png", "scene%d.png", "-dash.png", "\xff\xfe.png", "a b?.png"}) {
        ASSERT_TRUE(WriteFileBytes(dir.Path(name), bytes));
        const ImagePtr image = ProbeImage(dir.Path(name), true);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->columns, 20u) << name;
    }
    // A coder prefix for a file that does not exist must not make the library invent an image.
    EXPECT_FALSE(ProbeImage(dir.Path("xc:red"), false));
}

TEST_F(ImagingBridgeTest, EmptyCommandFailsWithoutTheLibrary)
{
    EXPECT_FALSE(RunConvertCommand({}));
}

TEST_F(ImagingBridgeTest, ConvertsJpegToResizedPng)
{
    const std::string input = dir.Path("in.jpg");
    const std::string output = dir.Path("out.png");
    ASSERT_TRUE(WriteTestImage(input, 300, 200));
    ASSERT_TRUE(RunConvertCommand({"convert", input, "-resize", "!150x40", output}));
    const ImagePtr image = ProbeImage(output, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->columns, 150u);
    EXPECT_EQ(image->rows, 40u);
    EXPECT_STREQ(image->magick, "PNG");
}

TEST_F(ImagingBridgeTest, FailedCommandReportsFalse)
{
    EXPECT_FALSE(RunConvertCommand({"convert", dir.Path("missing.jpg"), dir.Path("out.png")}));
    EXPECT_FALSE(RunConvertCommand({"convert", "-no-such-option", dir.Path("out.png")}));
}

// A failure brings the library's own words, naming files as the caller gave them, even where the
// library was handed a link of ours; a success brings none.
TEST_F(ImagingBridgeTest, FailuresTellTheLibrarysTextInTheCallersNames)
{
    LibraryReport report{ResourceLimitError, "stale"};
    EXPECT_FALSE(ProbeImage(dir.Path("frame[1].png"), true, &report));
    EXPECT_NE(report.text.find(dir.Path("frame[1].png")), std::string::npos) << report.text;
    EXPECT_NE(report.severity, UndefinedException);
    // Not the place in the library's sources it came from.
    EXPECT_EQ(report.text.find(" @ "), std::string::npos) << report.text;

    report = {ResourceLimitError, "stale"};
    EXPECT_FALSE(RunConvertCommand({"convert", dir.Path("missing.jpg"), dir.Path("out.png")}, &report));
    EXPECT_NE(report.text, "stale");

    ASSERT_TRUE(WriteTestImage(dir.Path("in.png"), 20, 10));
    EXPECT_TRUE(RunConvertCommand({"convert", dir.Path("in.png"), dir.Path("out.png")}, &report));
    EXPECT_EQ(report.text, "");
    EXPECT_EQ(report.severity, UndefinedException);
    EXPECT_TRUE(ProbeImage(dir.Path("in.png"), true, &report));
    EXPECT_EQ(report.text, "");
}

// A failed command reports the first error it met, the reader's, not what its writer then said
// of the empty picture the reader left ("no pixels defined in cache", "memory allocation failed").
TEST_F(ImagingBridgeTest, FailedCommandReportsTheFirstErrorItMet)
{
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "gradient:red-blue", "-interlace", "JPEG",
                                   dir.Path("in.jpg")}));
    std::string jpeg = ReadFileBytes(dir.Path("in.jpg"));
    const std::size_t table = jpeg.find("\xFF\xC4");
    ASSERT_NE(table, std::string::npos);
    jpeg[table + 5] = '\xFF';  // more codes of length 1 than the table holds
    ASSERT_TRUE(WriteFileBytes(dir.Path("bogus.jpg"), jpeg));
    LibraryReport report;
    EXPECT_FALSE(RunConvertCommand({"convert", dir.Path("bogus.jpg"), dir.Path("out.png")}, &report));
    EXPECT_EQ(report.severity, CorruptImageError);
    EXPECT_TRUE(report.text.starts_with("Bogus Huffman table definition `" + dir.Path("bogus.jpg") + "'"))
        << report.text;
}

// The kind of a failure comes from the library's exception type, not from its words, which stay
// as they were said; where it said nothing of use the caller's kind stands, without words.
TEST_F(ImagingBridgeTest, FailuresTakeTheirKindFromTheLibrarysExceptionType)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("broken.png"), "\x89PNG\r\n\x1a\n but no chunks"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("plain.xyz"), "nothing a coder knows"));
    const struct {
        const char* name;
        FailureKind kind;
    } cases[] = {{"broken.png", FailureKind::DamagedData}, {"plain.xyz", FailureKind::UnsupportedType}};
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        LibraryReport report;
        ASSERT_FALSE(ProbeImage(dir.Path(name), true, &report));
        const Failure failure = LibraryFailure(report, FailureKind::Unreadable, {{dir.Path(name), "/users/name"}});
        EXPECT_EQ(failure.kind, kind) << report.severity << " " << report.text;
        EXPECT_EQ(failure.severity, report.severity);
        EXPECT_EQ(failure.text, WithUserNames(report.text, {{dir.Path(name), "/users/name"}}));
    }
    EXPECT_EQ(LibraryFailure({OptionError, "no images defined `x'"}, FailureKind::NotConverted, {}),
              (Failure{.kind = FailureKind::NotConverted, .severity = OptionError}));
    EXPECT_EQ(LibraryFailure({}, FailureKind::Unreadable, {}), Failure{.kind = FailureKind::Unreadable});
    // Two that only the library's fixed tags tell apart from others of their type.
    EXPECT_EQ(LibraryFailure({CorruptImageError, "too many scans `x'"}, FailureKind::NotConverted, {}),
              (Failure{.kind = FailureKind::TooManyScans, .severity = CorruptImageError}));
    EXPECT_EQ(LibraryFailure({ResourceLimitWarning, "TooManyExceptions (exception processing is suspended)"},
                             FailureKind::NotConverted, {}),
              (Failure{.kind = FailureKind::DamagedData, .severity = ResourceLimitWarning}));
}

TEST(WithUserNames, ReplacesEveryNameOfOursAndNothingElse)
{
    const std::vector<std::pair<std::string, std::string>> names = {{"/tmp/k/f1.png", "/home/a[1].png"},
                                                                     {"/out/part.png", "/out/b.png"}};
    EXPECT_EQ(WithUserNames("cannot read `/tmp/k/f1.png' into `/out/part.png', `/tmp/k/f1.png'", names),
              "cannot read `/home/a[1].png' into `/out/b.png', `/home/a[1].png'");
    EXPECT_EQ(WithUserNames("no names here", names), "no names here");
    // A user's name that holds ours does not make the replacement run on forever.
    EXPECT_EQ(WithUserNames("x a x", {{"a", "aa"}}), "x aa x");
}

}  // namespace

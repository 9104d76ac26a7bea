/*
 * Checks what CheckSettings says about a record, its options and a file list before a run starts:
 * whether they pass, and if not, which message, severity and control go with the refusal. The file
 * list and output folder are judged before the sizes and the rename pattern, which the two
 * accepted flags make visible. The check also changes its input, storing a relative folder back as
 * a full path, and creates a missing folder once the callback agrees. The fixture supplies that
 * callback and records each question.
 */
#include "core/run/check_settings.h"

#include <cstdint>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "core/decoding/picture_limits.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "support/temp_dir.h"

namespace {

class CheckSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests call this again between cases to undo their changes. It resets the record and the
        // file list, but not `options` or the questions gathered so far.
        record = DefaultProjectConfig();
        SetFieldText(record.outputFolder, dir.Path());
        // The picture is never created: the check uses the path's folder and name and passes
        // without the file.
        files = {dir.Path("pics/a.jpg")};
    }

    // `createAnswer` is the user's reply to the offer to create the folder. Questions add up over
    // calls, so tests compare running totals.
    SettingsCheck Check(bool createAnswer = true)
    {
        return CheckSettings(record, options, files, [&](const std::string& question, const std::string& folder) {
            questions.push_back(question);
            askedFolder = folder;
            return createAnswer;
        });
    }

    TempDir dir;
    ProjectConfig record{};
    OutputOptions options;
    std::vector<std::string> files;
    std::vector<std::string> questions;
    std::string askedFolder;
};

struct Refusal {
    const char* name;
    void (*change)(ProjectConfig&, std::vector<std::string>&);
    int messageId;
    CheckFocus focus;
    // Tells how far the check came: false when the file list or the folder itself is at fault,
    // true when the fault lies in a later setting.
    bool folderAccepted;
};

TEST_F(CheckSettingsTest, EachRefusalNamesItsMessageAndControl)
{
    const Refusal refusals[] = {
        {"no files", [](ProjectConfig&, std::vector<std::string>& f) { f.clear(); }, IDS_NO_FILES, CheckFocus::AddFiles, false},
        {"no folder", [](ProjectConfig& r, std::vector<std::string>&) { SetFieldText(r.outputFolder, ""); },
         IDS_NO_OUTPUT_FOLDER, CheckFocus::OutputFolder, false},
        {"width", [](ProjectConfig& r, std::vector<std::string>&) { r.newWidth = 0; }, IDS_WIDTH_ZERO, CheckFocus::PixelsWidth, true},
        {"height", [](ProjectConfig& r, std::vector<std::string>&) { r.newHeight = -3; }, IDS_HEIGHT_ZERO, CheckFocus::PixelsHeight, true},
        {"percentage", [](ProjectConfig& r, std::vector<std::string>&) { r.resizeMode = Percentage; r.scale = 0; },
         IDS_PERCENT_ZERO, CheckFocus::Percentage, true},
        {"side", [](ProjectConfig& r, std::vector<std::string>&) { r.resizeMode = OneSide; r.sidePixels = 0; },
         IDS_SIDE_ZERO, CheckFocus::SidePixels, true},
        {"pattern", [](ProjectConfig& r, std::vector<std::string>&) { r.rename = 1; SetFieldText(r.renamePattern, "img_"); },
         IDS_RENAME_NEEDS_TOKEN, CheckFocus::RenamePattern, true},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Without this the fault of the previous case would remain, and the check would stop at
        // that one instead.
        SetUp();
        refusal.change(record, files);
        const SettingsCheck check = Check();
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.messageId, refusal.messageId);
        EXPECT_EQ(check.message, LoadStringUtf8(refusal.messageId).toStdString());
        EXPECT_EQ(check.severity, CheckSeverity::Warning);
        EXPECT_EQ(check.focus, refusal.focus);
        EXPECT_EQ(check.folderAccepted, refusal.folderAccepted);
        // False even where the pattern is not at fault, because the check stops at an earlier
        // setting and never accepts it.
        EXPECT_FALSE(check.patternAccepted);
    }
}

TEST_F(CheckSettingsTest, SizesAndPatternAreCheckedOnlyWhenInUse)
{
    record.newWidth = 0;
    // With resizing off, the zero width does not matter; nor does the pattern without a token
    // while renaming is off.
    record.resize = 0;
    SetFieldText(record.renamePattern, "img_");
    EXPECT_TRUE(Check().ok);

    record.resize = 1;
    record.resizeMode = Percentage;  // the width belongs to another mode
    record.rename = 1;
    // Either token is enough alone, and it may stand anywhere in the pattern.
    for (const char* pattern : {"*", "img_#", "*_tn"}) {
        SetFieldText(record.renamePattern, pattern);
        const SettingsCheck check = Check();
        EXPECT_TRUE(check.ok) << pattern;
        EXPECT_TRUE(check.folderAccepted && check.patternAccepted) << pattern;
    }
}

// A factor no picture can be resized by fails before the run, naming the factor: one that is no
// number, or one by which even a 1-pixel picture would pass the side limit of the run's library.
// A factor up to the limit passes: pictures small enough to take it may be in the list.
TEST_F(CheckSettingsTest, AScaleNoPictureCouldTakeIsRefusedNamingIt)
{
    // Read from the conversion limits and not written out, so the table and the expected texts
    // follow the limit if it changes.
    const std::uint64_t side = ConversionPictureLimits().width;
    const std::string sideText = std::to_string(side);
    const auto tooLarge = [&](const std::string& factor) {
        return "Scale factor \"" + factor + "\" is too large: even a picture of 1 pixel would be more than " +
               sideText + " pixels a side.";
    };
    const auto notFinite = [](const std::string& factor) {
        return "Scale factor \"" + factor + "\" is not a number that a picture can be resized by.";
    };
    // side and side + 1 are the two edges: a 1-pixel picture times side just fits. Both are exact
    // as floats, since 99999 is expected to be over the limit and floats hold whole numbers up to
    // 16777216. NaN fails every ordered comparison, so a test for zero or less would let it
    // through; negative infinity must get the not-a-number text and not the one for zero.
    const struct {
        float scale;
        std::string message;  // empty: passes
    } cases[] = {
        {std::numeric_limits<float>::infinity(), notFinite("inf")},
        {std::numeric_limits<float>::quiet_NaN(), notFinite("nan")},
        {-std::numeric_limits<float>::infinity(), notFinite("-inf")},
        {1e30f, tooLarge("1e+30")},
        {99999.0f, tooLarge("99999")},
        {static_cast<float>(side + 1), tooLarge(std::to_string(side + 1))},
        {static_cast<float>(side), ""},
        {0.5f, ""},
    };
    record.resizeMode = Percentage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        record.scale = c.scale;
        const SettingsCheck check = Check();
        EXPECT_EQ(check.ok, c.message.empty());
        EXPECT_EQ(check.message, c.message);
        // A passing check points at no control, so the focus is compared in both outcomes.
        EXPECT_EQ(check.focus, check.ok ? CheckFocus::None : CheckFocus::Percentage);
    }
}

// The names are those of the run's files: "*" brings the long one in, at list position 1.
TEST_F(CheckSettingsTest, RenamePatternsAreRefusedBeforeTheRunWhenTheyLeaveTheFolderOrMakeOverlongNames)
{
    // The short first name would pass with any of the "*" patterns; the refusal has to come from
    // the second file, which shows that the whole list is looked at.
    files = {dir.Path("pics/a.jpg"), dir.Path("pics/" + std::string(245, 't') + ".jpg")};
    record.rename = 1;
    record.changeFormat = 0;  // the names keep ".jpg"
    const struct {
        std::string pattern;
        int messageId;  // 0: accepted
    } cases[] = {
        {"../#", IDS_RENAME_HAS_SEPARATOR},
        {"../../etc/*", IDS_RENAME_HAS_SEPARATOR},
        {"/tmp/#", IDS_RENAME_HAS_SEPARATOR},
        {"sub/", IDS_RENAME_HAS_SEPARATOR},  // no token either: the separator is named first
        {"..#", 0},
        {"*_#####", 0},                         // the long one: 245 + 6 + 4 = 255 bytes
        {"*_######", IDS_RENAME_NAME_TOO_LONG},  // 256
        {std::string(251, '#'), 0},              // 251 digits + ".jpg" = 255
        {std::string(252, '#'), IDS_RENAME_NAME_TOO_LONG},
        {std::string(259, '#'), IDS_RENAME_NAME_TOO_LONG},
        {std::string(300, '#'), IDS_RENAME_NAME_TOO_LONG},  // kept in the options, checked the same
        {"../" + std::string(300, '#'), IDS_RENAME_HAS_SEPARATOR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Unlike SetFieldText, this setter moves a pattern of 300 characters to the options and
        // clears it again when a shorter one follows.
        ASSERT_TRUE(SetRenamePattern(record, options, c.pattern));
        const SettingsCheck check = Check();
        EXPECT_EQ(check.ok, c.messageId == 0);
        EXPECT_EQ(check.patternAccepted, c.messageId == 0);
        EXPECT_TRUE(check.folderAccepted);
        EXPECT_EQ(check.messageId, c.messageId);
        if (c.messageId == 0)
            continue;
        EXPECT_EQ(check.focus, CheckFocus::RenamePattern);
        // The text for overlong names quotes the pattern in full, even one kept in the options;
        // the separator text is fixed and comes from the string table.
        EXPECT_EQ(check.message, c.messageId == IDS_RENAME_NAME_TOO_LONG
                                     ? "The rename format \"" + c.pattern + "\" makes file names longer than 255 bytes."
                                     : LoadStringUtf8(c.messageId).toStdString());
    }
}

// "out" with /.../pics/a.jpg as the first file is /.../pics/out: stored back, asked about,
// and created with its missing parent.
TEST_F(CheckSettingsTest, RelativeFolderIsTakenAgainstTheFirstFileAndCreatedOnYes)
{
    // The pics folder does not exist either, so agreeing has to create three levels: pics, out and
    // deeper.
    SetFieldText(record.outputFolder, "out/deeper");
    const std::string expected = dir.Path("pics/out/deeper");
    SettingsCheck check = Check(false);
    EXPECT_FALSE(check.ok);
    // The user has just said no, so the refusal carries no message, only the control to return to.
    EXPECT_TRUE(check.message.empty());
    EXPECT_EQ(check.focus, CheckFocus::OutputFolder);
    // The full path is stored even after a no, so the next check starts from an absolute folder.
    EXPECT_EQ(FieldText(record.outputFolder), expected);
    EXPECT_FALSE(std::filesystem::exists(expected));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Output folder \"" + expected + "\" does NOT exist.\r\n\r\nDo you want to create it?");

    check = Check(true);
    EXPECT_TRUE(check.ok);
    EXPECT_TRUE(check.folderAccepted);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // Present now: no further question.
    EXPECT_TRUE(Check().ok);
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(CheckSettingsTest, AFileInTheWayIsAskedAboutAndThenRefusedAsAnError)
{
    ASSERT_TRUE(WriteFileBytes(dir.Path("taken"), "x"));
    // The first path is the file itself, the second would need that file to be a folder. Neither
    // is an existing directory, so both lead to the question, and creating them fails after the
    // yes.
    for (const char* folder : {"taken", "taken/below"}) {
        SetFieldText(record.outputFolder, dir.Path(folder));
        const SettingsCheck check = Check(true);
        EXPECT_FALSE(check.ok) << folder;
        EXPECT_EQ(check.messageId, IDS_CREATE_FOLDER_FAILED);
        EXPECT_EQ(check.message, "Failed to create the folder \"" + dir.Path(folder) + "\".");
        EXPECT_EQ(check.severity, CheckSeverity::Error);
        EXPECT_FALSE(check.folderAccepted);
    }
    EXPECT_EQ(questions.size(), 2u);
}

// Taken against the first file, a relative folder too long for the record is kept in the options
// and the record's text emptied; one longer than a path can be is refused uncut.
TEST_F(CheckSettingsTest, ARelativeFolderTooLongForTheRecordMovesToTheOptionsOrIsRefusedUncut)
{
    // The full path passes 300 characters, over the 259 the record holds, yet each folder name
    // stays below the usual limit of 255 bytes, so it can really be created.
    const std::string pics = dir.Path(std::string(200, 'p'));
    files = {pics + "/a.jpg"};
    SetFieldText(record.outputFolder, std::string(100, 'o'));
    const SettingsCheck check = Check();
    EXPECT_TRUE(check.ok) << check.message;
    // An empty record field is what puts the options' text in force; a leftover here would win
    // over the long path.
    EXPECT_EQ(FieldText(record.outputFolder), "");
    EXPECT_EQ(options.outputFolder, pics + "/" + std::string(100, 'o'));
    EXPECT_TRUE(std::filesystem::is_directory(options.outputFolder));
    ASSERT_EQ(questions.size(), 1u);

    // Joined, this is 1 + 4000 + 1 + 100 = 4102 characters, over the longest accepted text of
    // 4095.
    files = {"/" + std::string(4000, 'p') + "/a.jpg"};
    // The setter also clears the long folder the first check left in the options, so the later
    // comparison with an empty string is meaningful.
    ASSERT_TRUE(SetOutputFolder(record, options, std::string(100, 'o')));
    const SettingsCheck refused = Check();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.severity, CheckSeverity::Error);
    EXPECT_EQ(refused.focus, CheckFocus::OutputFolder);
    EXPECT_EQ(refused.message, "Output folder \"/" + std::string(4000, 'p') + "/" + std::string(100, 'o') + "\" is too long.");
    // A refusal leaves the relative text as the user typed it, neither shortened nor replaced by
    // the joined path.
    EXPECT_EQ(FieldText(record.outputFolder), std::string(100, 'o'));
    EXPECT_EQ(options.outputFolder, "");
    // Still the one question from the first check: a folder that is too long is refused before
    // anyone is asked to create it.
    EXPECT_EQ(questions.size(), 1u);
}

}  // namespace

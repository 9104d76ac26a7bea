/*
 * Drives the output options dialog by clicks and typed text and compares the option record it
 * leaves behind with the one expected. A test builds an OutputOptions value with one of the small
 * builders below, opens the dialog on it, acts on the controls, and ends with OK, Cancel, Escape
 * or a close. The result is then read from the fixture's m_options, while refusals are read from
 * m_messages. Records are compared as a whole, so a field written by mistake fails a test that was
 * about another field. The loops open the dialog afresh for each case and, where they count
 * messages, empty the list first.
 */
#include "gui/main/dlg_output_options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/options/quality_values.h"
#include "core/resources/string_table.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/main/up_down_control.h"
#include "gui/platform/dialog_builder.h"
#include "support/options_dialog_test.h"

namespace {

// Options that differ from the defaults in every control the early tests touch, so a value lost
// between showing and writing can't pass for a default. The size limit, its floor and the miss
// choice keep their defaults here; Within() covers those.
OutputOptions AllSet()
{
    OutputOptions options;
    options.format = "webp";
    options.jpegQuality = 90;
    options.webpQuality = 75;
    options.avifQuality = 50;
    options.progressive = true;
    options.metadata = MetadataPolicy::Remove;
    options.toSrgb = true;
    options.keepStructure = true;
    options.besideIn = "resized";
    options.takenName = TakenName::KeepBoth;
    return options;
}

// Defaults plus a format. The dialog has to hand the format back unchanged, so expected records
// are built from the same format as the shown ones.
OutputOptions WithFormat(const char* format)
{
    OutputOptions options;
    options.format = format;
    return options;
}

// The body is empty because opening the dialog, finding its controls and acting on them all come
// from the base, given the dialog's type.
class DlgOutputOptionsTest : public OptionsDialogTest<CDlgOutputOptions> {};

TEST_F(DlgOutputOptionsTest, ShowsTheOptionsWithTheLibrarysChoiceAsAnEmptyLockedField)
{
    Open(AllSet());
    EXPECT_FALSE(Item<QCheckBox>(IDC_OPTIONS_JPEG_DEFAULT)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(IDC_OPTIONS_JPEG_QUALITY)->text(), "90");
    EXPECT_EQ(Item<QLineEdit>(IDC_OPTIONS_AVIF_QUALITY)->text(), "50");
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_REMOVE)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_TAKEN_KEEP_BOTH)->isChecked());

    // Default options carry no quality numbers: the three boxes are ticked, and their fields are
    // empty and disabled rather than showing a number that isn't stored.
    Open(OutputOptions());
    for (const int id : {IDC_OPTIONS_JPEG_DEFAULT, IDC_OPTIONS_WEBP_DEFAULT, IDC_OPTIONS_AVIF_DEFAULT})
        EXPECT_TRUE(Item<QCheckBox>(id)->isChecked()) << id;
    for (const int id : {IDC_OPTIONS_JPEG_QUALITY, IDC_OPTIONS_WEBP_QUALITY, IDC_OPTIONS_AVIF_QUALITY}) {
        EXPECT_EQ(Item<QLineEdit>(id)->text(), "") << id;
        EXPECT_FALSE(Item(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Item(IDC_OPTIONS_AVIF_SPIN)->isEnabled());
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_KEEP_ALL)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_TAKEN_ASK)->isChecked());
}

// What OK writes after the user has done something, or nothing, to the options shown. The format
// belongs to the main window's box and is never changed here.
TEST_F(DlgOutputOptionsTest, OkWritesTheControlsAndKeepsTheFormat)
{
    // The clicks toggle, so this gives the expected record only when started from the defaults,
    // where the three library boxes are ticked and the other check boxes are off. Each library box
    // is cleared before its field is typed into, because the field is locked until then.
    const auto changeEverything = [this] {
        Click(IDC_OPTIONS_JPEG_DEFAULT);  // off: the empty field offers a number to start from
        Type(IDC_OPTIONS_JPEG_QUALITY, "70");
        Click(IDC_OPTIONS_WEBP_DEFAULT);
        Click(IDC_OPTIONS_AVIF_DEFAULT);
        Type(IDC_OPTIONS_AVIF_QUALITY, "100");
        // The field already holds 100, the top of the range, so the step up must leave it there;
        // the expected record has avifQuality 100.
        Item<UpDownControl>(IDC_OPTIONS_AVIF_SPIN)->UpButton()->click();  // stays in range
        Click(IDC_OPTIONS_PROGRESSIVE);
        Click(IDC_OPTIONS_REMOVE_ALL);
        Click(IDC_OPTIONS_TO_SRGB);
        Click(IDC_OPTIONS_TAKEN_KEEP_OLD);
        Click(IDC_OPTIONS_KEEP_STRUCTURE);
        Type(IDC_OPTIONS_BESIDE_IN, "small");
    };
    // The reverse, meant to start from AllSet(): there the library boxes are clear and the other
    // check boxes are ticked, so one click on each restores the default. Only the format "webp" is
    // left of the original record.
    const auto backToTheLibrary = [this] {
        for (const int id : {IDC_OPTIONS_JPEG_DEFAULT, IDC_OPTIONS_WEBP_DEFAULT, IDC_OPTIONS_AVIF_DEFAULT, IDC_OPTIONS_PROGRESSIVE, IDC_OPTIONS_TO_SRGB, IDC_OPTIONS_KEEP_ALL, IDC_OPTIONS_TAKEN_ASK, IDC_OPTIONS_KEEP_STRUCTURE})
            Click(id);
        Type(IDC_OPTIONS_BESIDE_IN, "");
    };
    OutputOptions changed = WithFormat("avif");
    changed.jpegQuality = 70;
    // Nothing is typed into the WebP field, so 85 is the number offered when its library box is
    // cleared.
    changed.webpQuality = 85;
    changed.avifQuality = 100;
    changed.progressive = true;
    changed.metadata = MetadataPolicy::RemoveAll;
    changed.toSrgb = true;
    changed.keepStructure = true;
    changed.besideIn = "small";
    changed.takenName = TakenName::KeepOld;
    const struct {
        const char* what;
        OutputOptions shown;
        std::function<void()> act;
        OutputOptions written;
    } cases[] = {
        {"untouched, all set", AllSet(), [] {}, AllSet()},
        {"untouched, defaults", WithFormat("avif"), [] {}, WithFormat("avif")},
        {"everything changed", WithFormat("avif"), changeEverything, changed},
        {"back to the library's choices", AllSet(), backToTheLibrary, WithFormat("webp")},
        // A field the library's choice has locked is not read, whatever it holds.
        {"locked field ignored", OutputOptions(),
         [this] {
             // The box is cleared to unlock the field, then ticked again with "abc" still typed.
             // OK must go through and leave the quality unset instead of refusing the text.
             Click(IDC_OPTIONS_WEBP_DEFAULT);
             Type(IDC_OPTIONS_WEBP_QUALITY, "abc");
             Click(IDC_OPTIONS_WEBP_DEFAULT);
         },
         OutputOptions()},
    };
    ExpectOkWrites(cases);
}

TEST_F(DlgOutputOptionsTest, CancelEscapeAndTheCloseBoxLeaveTheOptions)
{
    // Each ending looks up the dialog and its controls when it is called, so the same array works
    // for the dialog opened in each round.
    const std::function<void()> endings[] = {
        [this] { Click(IDC_OPTIONS_CANCEL); },
        [this] { QTest::keyClick(Item(IDC_OPTIONS_WEBP_QUALITY), Qt::Key_Escape); },
        [this] { m_dlg->close(); },
    };
    for (std::size_t i = 0; i < std::size(endings); ++i) {
        Open(AllSet());
        // Real changes come first; without them, an ending that wrote the controls back would
        // still leave m_options equal to AllSet().
        Click(IDC_OPTIONS_JPEG_DEFAULT);
        Type(IDC_OPTIONS_WEBP_QUALITY, "12");
        Click(IDC_OPTIONS_KEEP_ALL);
        Click(IDC_OPTIONS_TO_SRGB);
        endings[i]();
        EXPECT_EQ(m_dlg->result(), QDialog::Rejected) << i;
        EXPECT_FALSE(m_dlg->isVisible()) << i;
        EXPECT_EQ(m_options, AllSet()) << i;
    }
}

// OK with a quality that is not a whole number from 1 to 100 says so, puts the focus on the field
// with its text selected and stays open with nothing written; once mended, OK goes through.
TEST_F(DlgOutputOptionsTest, AQualityOutOfRangeIsRefusedUntilMended)
{
    // "0" and "101" lie just outside the range, "9O" ends in the letter O, and the empty text is
    // refused because the library box is clear; with the box ticked, an empty field is fine.
    for (const char* bad : {"0", "101", "9O", ""}) {
        Open(OutputOptions());
        m_messages.shown.clear();
        Click(IDC_OPTIONS_JPEG_DEFAULT);  // a good field read before the bad one is not written either
        Click(IDC_OPTIONS_AVIF_DEFAULT);
        Type(IDC_OPTIONS_AVIF_QUALITY, QString::fromUtf8(bad));
        Click(kOkButtonId);
        ASSERT_EQ(m_messages.shown.size(), 1u) << bad;
        EXPECT_EQ(m_messages.shown[0].text, LoadString(IDS_QUALITY_RANGE));
        EXPECT_TRUE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_dlg->focusWidget(), Item(IDC_OPTIONS_AVIF_QUALITY)) << bad;
        EXPECT_EQ(Item<QLineEdit>(IDC_OPTIONS_AVIF_QUALITY)->selectedText(), QString::fromUtf8(bad));
        EXPECT_EQ(m_options, OutputOptions()) << bad;

        // The same dialog is mended and accepted, which shows that a refusal leaves it usable.
        Type(IDC_OPTIONS_AVIF_QUALITY, "64");
        Click(kOkButtonId);
        EXPECT_FALSE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_options.avifQuality, 64) << bad;
        // The JPEG field was unlocked but never typed into, so the number it was offered is what
        // gets written, now that both fields are good.
        EXPECT_EQ(m_options.jpegQuality, kQualityStart) << bad;
    }
}

// A sub-folder beside the sources is one name: the field keeps the focus until it is one.
TEST_F(DlgOutputOptionsTest, ASubFolderNameWithASeparatorIsRefusedUntilMended)
{
    // "." and ".." contain no separator, but they name existing folders rather than a new
    // sub-folder, so they are refused as well.
    for (const char* bad : {"a/b", "..", "."}) {
        Open(OutputOptions());
        m_messages.shown.clear();
        Type(IDC_OPTIONS_BESIDE_IN, QString::fromUtf8(bad));
        Click(kOkButtonId);
        ASSERT_EQ(m_messages.shown.size(), 1u) << bad;
        EXPECT_TRUE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_dlg->focusWidget(), Item(IDC_OPTIONS_BESIDE_IN)) << bad;
        EXPECT_EQ(m_options, OutputOptions()) << bad;
        Type(IDC_OPTIONS_BESIDE_IN, "resized");
        Click(kOkButtonId);
        EXPECT_FALSE(m_dlg->isVisible()) << bad;
        EXPECT_EQ(m_options.besideIn, "resized") << bad;
    }
}


// Defaults with a size limit in bytes, the lowest quality allowed and the choice for a miss. Zero
// bytes means no limit, as the cleared case below expects.
OutputOptions Within(std::uint64_t bytes, int floor, SizeMiss miss)
{
    OutputOptions options;
    options.maxBytes = bytes;
    options.minQuality = floor;
    options.sizeMiss = miss;
    return options;
}

// Controls that have meaning only with a size limit; the test below expects them disabled without
// one and enabled once one is typed.
constexpr int kLockedWithoutALimit[] = {IDC_OPTIONS_MIN_QUALITY, IDC_OPTIONS_MIN_QUALITY_SPIN, IDC_OPTIONS_MISS_WARN,
                                        IDC_OPTIONS_MISS_FAIL};

// The target size: an empty field for none, bytes with K or M for thousands and millions; the
// floor and what becomes of a miss are locked, and kept, while there is no limit.
TEST_F(DlgOutputOptionsTest, TheTargetSizeWithItsFloorAndWhatAMissBecomes)
{
    Open(OutputOptions());
    EXPECT_EQ(Field(IDC_OPTIONS_MAX_BYTES)->text(), "");
    EXPECT_EQ(Field(IDC_OPTIONS_MIN_QUALITY)->text(), QString::number(kDefaultMinQuality));
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_MISS_WARN)->isChecked());
    for (const int id : kLockedWithoutALimit)
        EXPECT_FALSE(Item(id)->isEnabled()) << id;
    // Typing alone must unlock the controls, before any OK.
    Type(IDC_OPTIONS_MAX_BYTES, "300K");
    for (const int id : kLockedWithoutALimit)
        EXPECT_TRUE(Item(id)->isEnabled()) << id;
    // 250000 is a whole number of thousands, so it is shown in the short form, 250K.
    Open(Within(250000, 45, SizeMiss::Fail));
    EXPECT_EQ(Field(IDC_OPTIONS_MAX_BYTES)->text(), "250K");
    EXPECT_EQ(Field(IDC_OPTIONS_MIN_QUALITY)->text(), "45");
    EXPECT_TRUE(Item<QRadioButton>(IDC_OPTIONS_MISS_FAIL)->isChecked());

    const struct {
        const char* what;
        OutputOptions shown;
        std::function<void()> act;
        OutputOptions written;
    } cases[] = {
        {"untouched", Within(250000, 45, SizeMiss::Fail), [] {}, Within(250000, 45, SizeMiss::Fail)},
        {"typed", OutputOptions(),
         [this] {
             // The suffix is accepted in lower case too: 2m is 2 x 1,000,000 = 2000000 bytes. The
             // size goes in first because it unlocks the floor and the miss choice.
             Type(IDC_OPTIONS_MAX_BYTES, "2m");
             Type(IDC_OPTIONS_MIN_QUALITY, "40");
             Click(IDC_OPTIONS_MISS_FAIL);
         },
         Within(2000000, 40, SizeMiss::Fail)},
        {"bytes", Within(250000, 45, SizeMiss::Fail),
         [this] {
             // Spaces around the number are ignored, and without a suffix it counts plain bytes.
             Type(IDC_OPTIONS_MAX_BYTES, " 123456 ");
             Click(IDC_OPTIONS_MISS_WARN);
         },
         Within(123456, 45, SizeMiss::Warn)},
        {"cleared, the rest kept", Within(250000, 45, SizeMiss::Fail), [this] { Type(IDC_OPTIONS_MAX_BYTES, ""); },
         Within(0, 45, SizeMiss::Fail)},
        {"a locked floor is not read", OutputOptions(),
         [this] {
             // The limit is typed to unlock the floor, 0 is entered there, and clearing the limit
             // locks it again. A floor of 0 would be refused under a limit; here OK passes and the
             // floor stays at its earlier value.
             Type(IDC_OPTIONS_MAX_BYTES, "300K");
             Type(IDC_OPTIONS_MIN_QUALITY, "0");
             Type(IDC_OPTIONS_MAX_BYTES, "");
         },
         OutputOptions()},
    };
    ExpectOkWrites(cases);
}

// A size or a floor the option cannot take says so, with the focus on the field, and writes nothing.
TEST_F(DlgOutputOptionsTest, ATargetSizeOrFloorItCannotTakeIsRefused)
{
    // Each row has one bad value beside a good one, so exactly one message is expected and the
    // field it concerns is certain. For example, 1001M is 1,001,000,000 bytes, just past the limit
    // of 1,000,000,000.
    const struct {
        const char* size;
        const char* floor;
        int field;
        int message;
    } cases[] = {
        {"300 KB", "30", IDC_OPTIONS_MAX_BYTES, IDS_MAX_BYTES_FORM},
        {"2G", "30", IDC_OPTIONS_MAX_BYTES, IDS_MAX_BYTES_FORM},
        {"1001M", "30", IDC_OPTIONS_MAX_BYTES, IDS_MAX_BYTES_FORM},  // above a gigabyte
        {"-5", "30", IDC_OPTIONS_MAX_BYTES, IDS_MAX_BYTES_FORM},
        {"300K", "0", IDC_OPTIONS_MIN_QUALITY, IDS_QUALITY_RANGE},
        {"300K", "101", IDC_OPTIONS_MIN_QUALITY, IDS_QUALITY_RANGE},
    };
    for (const auto& c : cases) {
        Open(OutputOptions());
        m_messages.shown.clear();
        // The size is typed before the floor, since the floor is locked while there is no limit;
        // the rows with a bad floor rely on 300K having opened it.
        Type(IDC_OPTIONS_MAX_BYTES, QString::fromUtf8(c.size));
        Type(IDC_OPTIONS_MIN_QUALITY, QString::fromUtf8(c.floor));
        Click(kOkButtonId);
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.size << " " << c.floor;
        EXPECT_EQ(m_messages.shown[0].text, LoadString(c.message)) << c.size << " " << c.floor;
        EXPECT_TRUE(m_dlg->isVisible()) << c.size;
        EXPECT_EQ(m_dlg->focusWidget(), Item(c.field)) << c.size << " " << c.floor;
        // The refused field must have its whole text selected, so the expected selection is
        // whatever this row typed there.
        const char* typed = c.field == IDC_OPTIONS_MAX_BYTES ? c.size : c.floor;
        EXPECT_EQ(Field(c.field)->selectedText(), QString::fromUtf8(typed));
        EXPECT_EQ(m_options, OutputOptions()) << c.size;
    }
}

// Tab reaches the target size's controls among the others, and the arrows the other choice.
TEST_F(DlgOutputOptionsTest, TheTargetSizeIsReachedByTheKeyboard)
{
    // A limit is set from the start because the floor and the miss choice are disabled without
    // one, and Tab skips disabled controls.
    Open(Within(300000, 30, SizeMiss::Warn));
    ExpectTabReaches(IDC_OPTIONS_JPEG_DEFAULT,
                     {IDC_OPTIONS_MAX_BYTES, IDC_OPTIONS_MIN_QUALITY, IDC_OPTIONS_MISS_WARN, IDC_OPTIONS_KEEP_ALL}, 40);
    Item(IDC_OPTIONS_MISS_WARN)->setFocus();
    // In a group of Qt radio buttons an arrow key moves both the focus and the choice, so Return
    // is sent to the other button and the record ends with SizeMiss::Fail.
    QTest::keyClick(Item(IDC_OPTIONS_MISS_WARN), Qt::Key_Down);
    QTest::keyClick(Item(IDC_OPTIONS_MISS_FAIL), Qt::Key_Return);  // OK
    EXPECT_EQ(m_options, Within(300000, 30, SizeMiss::Fail));
}

}  // namespace

/*
 * Exercises the picture options dialog end to end: options go in when it opens, simulated clicks
 * and keys work its controls, and the options held by the fixture are compared after OK or Cancel.
 * The small builders below give known starting states, and the same states serve as expected
 * results, so a case passes only if nothing but the intended fields moved. Most tests run through
 * a table of cases, each opening the dialog afresh. The tests cover plain controls, refused input,
 * keyboard reach, and the watermark, whose choice of none, text or image decides which fields are
 * open and which are read.
 */
#include "gui/main/dlg_picture_options.h"

#include <functional>
#include <memory>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/resources/string_table.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "gui/platform/dialog_builder.h"
#include "support/options_dialog_test.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

// Moves most plain options off their defaults, so that a control which fails to load or save its
// value shows up as a difference. The flop flag and the watermark stay at their defaults: the
// table in OkWritesTheControls sets flop in another case, and the watermark has tests of its own.
OutputOptions AllSet()
{
    OutputOptions options;
    options.boxMode = BoxMode::Pad;
    options.fillAnchor = Anchor::SouthWest;
    options.padColour = "#336699";
    // The third value is the anchor. North differs from the Centre that a bare typed ratio such as
    // 16:9 gives, so an untouched dialog must carry the anchor through its text field as well.
    options.cropRatio = {3, 2, Anchor::North};
    options.cropMargins = {5, 0, 5, 0, true};
    options.rotate = 180;
    options.flip = true;
    options.turnToBox = true;
    options.filter = ScalingFilter::Point;
    options.sharpen = Sharpen::Strong;
    return options;
}

// The stops Tab is expected to make. The watermark's text and image buttons are left out on
// purpose, since the three buttons share one stop, which IDC_PICTURE_MARK_NONE stands for here. A
// new control on the dialog needs an entry, or its place in the tab order goes unchecked.
constexpr int kControls[] = {IDC_PICTURE_BOX_MODE,    IDC_PICTURE_ANCHOR,      IDC_PICTURE_PAD_COLOUR,
                             IDC_PICTURE_CROP_RATIO,  IDC_PICTURE_CROP_MARGINS, IDC_PICTURE_ROTATE,
                             IDC_PICTURE_FLIP,        IDC_PICTURE_FLOP,         IDC_PICTURE_TURN_TO_BOX,
                             IDC_PICTURE_FILTER,      IDC_PICTURE_SHARPEN,      IDC_PICTURE_MARK_NONE,
                             IDC_PICTURE_MARK_WORDS,  IDC_PICTURE_MARK_FILE,    IDC_PICTURE_MARK_BROWSE,
                             IDC_PICTURE_MARK_SIZE,   IDC_PICTURE_MARK_COLOUR,  IDC_PICTURE_MARK_OPACITY,
                             IDC_PICTURE_MARK_ANCHOR, IDC_PICTURE_MARK_MARGIN};

// Words and a logo at once, as only a settings file made by hand holds them: the one state in
// which every watermark control is open.
OutputOptions BothMarks(const std::string& logo)
{
    OutputOptions options;
    options.watermark.text = "(c) Kestrova";
    options.watermark.image = logo;
    return options;
}

// Adds a readable logo file to the shared dialog fixture. The picture is written in the
// constructor, so it is there before any test body opens a dialog that names it.
class DlgPictureOptionsTest : public OptionsDialogTest<CDlgPictureOptions> {
protected:
    DlgPictureOptionsTest() { WriteTestImage(m_logo, 40, 20, "gradient:red-blue"); }

    // Must stay declared above m_logo, whose initialiser asks this directory for a path; members
    // are built in the order of declaration.
    TempDir m_dir;
    const std::string m_logo = m_dir.Path("logo.png");
};

// What OK writes: the options as shown when nothing is touched, and each control's choice.
TEST_F(DlgPictureOptionsTest, OkWritesTheControls)
{
    // The expected result of the "everything changed" case. Fields not assigned here, such as flip
    // and turnToBox, must come back with their defaults.
    OutputOptions changed;
    changed.boxMode = BoxMode::Fill;
    changed.fillAnchor = Anchor::East;
    changed.padColour = "black";
    changed.cropRatio = {16, 9, Anchor::Centre};
    changed.cropMargins = {10, 20, 30, 40, false};
    changed.rotate = 90;
    changed.flop = true;
    changed.filter = ScalingFilter::Lanczos;
    changed.sharpen = Sharpen::Light;
    // In each row, shown is what the dialog opens with, act works the controls, and written is
    // what the options must equal afterwards. The act steps are stored here and run later, so they
    // look up controls by id when they run and hold no pointers to widgets.
    const struct {
        const char* what;
        OutputOptions shown;
        std::function<void()> act;
        OutputOptions written;
    } cases[] = {
        {"untouched, defaults", OutputOptions(), [] {}, OutputOptions()},
        {"untouched, all set", AllSet(), [] {}, AllSet()},
        {"everything changed", OutputOptions(),
         [this] {
             Pick(IDC_PICTURE_BOX_MODE, "fill");
             Pick(IDC_PICTURE_ANCHOR, "east");
             Type(IDC_PICTURE_PAD_COLOUR, "black");
             // Puts the text into the list's field directly. No anchor is given, and the expected
             // ratio has Centre as its third value.
             Item<QComboBox>(IDC_PICTURE_CROP_RATIO)->setCurrentText("16:9");
             // Typed without a per cent sign, which is why the last member of the expected margins
             // is false.
             Type(IDC_PICTURE_CROP_MARGINS, "10,20,30,40");
             Pick(IDC_PICTURE_ROTATE, "90");
             Click(IDC_PICTURE_FLOP);
             Pick(IDC_PICTURE_FILTER, "lanczos");
             Pick(IDC_PICTURE_SHARPEN, "light");
         },
         changed},
        {"back to the defaults", AllSet(),
         [this] {
             Pick(IDC_PICTURE_BOX_MODE, "fit");
             Pick(IDC_PICTURE_ANCHOR, "centre");
             Type(IDC_PICTURE_PAD_COLOUR, "white");
             // An empty field stands for no crop, for the ratio here and for the margins on the
             // next line.
             Type(IDC_PICTURE_CROP_RATIO, "");
             Type(IDC_PICTURE_CROP_MARGINS, "");
             Pick(IDC_PICTURE_ROTATE, "0");
             // A click toggles. AllSet has flip and turnToBox on, so one click on each turns it
             // off; flop is already off and must not be clicked.
             Click(IDC_PICTURE_FLIP);
             Click(IDC_PICTURE_TURN_TO_BOX);
             Pick(IDC_PICTURE_FILTER, "default");
             Pick(IDC_PICTURE_SHARPEN, "off");
         },
         OutputOptions()},
    };
    ExpectOkWrites(cases);
}

// A typed ratio, margins or colour the options cannot take says what the field takes, puts the
// focus on it with its text selected and writes nothing; Cancel leaves the options as they were.
TEST_F(DlgPictureOptionsTest, TypedValuesAreCheckedAndCancelKeepsTheOptions)
{
    // The bad values cover different faults: a zero side, a third part that is no anchor, two
    // margins instead of four, margins whose first and third add up to 100 per cent, and a colour
    // of five digits where six are used elsewhere.
    const struct {
        int field;
        const char* bad;
        int message;
    } cases[] = {
        {IDC_PICTURE_CROP_RATIO, "3:0", IDS_CROP_RATIO_FORM},
        {IDC_PICTURE_CROP_RATIO, "3:2:up", IDS_CROP_RATIO_FORM},
        {IDC_PICTURE_CROP_MARGINS, "10,10", IDS_CROP_MARGINS_FORM},
        {IDC_PICTURE_CROP_MARGINS, "50,0,50,0%", IDS_CROP_MARGINS_FORM},
        {IDC_PICTURE_PAD_COLOUR, "#12345", IDS_PAD_COLOUR_FORM},
    };
    for (const auto& c : cases) {
        Open(AllSet());
        // Messages of the previous case would otherwise be counted in the size check below.
        m_messages.shown.clear();
        // AllSet has Strong here, so if OK wrote the fields one by one as it read them, the final
        // comparison would find the change.
        Pick(IDC_PICTURE_SHARPEN, "off");  // read before the bad field, and not written either
        Type(c.field, c.bad);
        Click(kOkButtonId);
        // An assertion that ends the test, because the next line reads the first message and must
        // not run on an empty list.
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.bad;
        EXPECT_EQ(m_messages.shown[0].text, LoadString(c.message)) << c.bad;
        EXPECT_TRUE(m_dlg->isVisible()) << c.bad;
        EXPECT_EQ(m_dlg->focusWidget(), Item(c.field)) << c.bad;  // a typed list passes it to its field
        EXPECT_EQ(Field(c.field)->selectedText(), c.bad);
        EXPECT_TRUE(m_options == AllSet()) << c.bad;
    }
    // The second half makes changes that are valid and would be written by OK, so only Cancel can
    // be the reason that the options stay the same.
    Open(AllSet());
    Pick(IDC_PICTURE_BOX_MODE, "fit");
    Click(IDC_PICTURE_FLIP);
    Click(IDC_PICTURE_CANCEL);
    EXPECT_EQ(m_dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(m_options == AllSet());
}

// Tab reaches every control from the first (the watermark's choice as one stop, its buttons by the
// arrows), and the keyboard alone changes a list and the choice.
TEST_F(DlgPictureOptionsTest, EveryControlIsReachedByTheKeyboard)
{
    // A locked control cannot take the focus, so the walk needs the state that leaves them all
    // open.
    Open(BothMarks(m_logo));
    // The last argument bounds the walk: with 20 controls listed it is 44, two rounds and a few
    // steps to spare, so a broken tab order fails instead of going on for ever.
    ExpectTabReaches(IDC_PICTURE_BOX_MODE, std::vector<int>(std::begin(kControls), std::end(kControls)),
                     2 * static_cast<int>(std::size(kControls)) + 4);

    // One Down moves the sharpening from its default, off, to the next entry, light, which is
    // checked once OK has written the options.
    Item(IDC_PICTURE_SHARPEN)->setFocus();
    QTest::keyClick(Item(IDC_PICTURE_SHARPEN), Qt::Key_Down);
    // No button is checked at first, since both kinds are set; Space makes the choice, and the
    // shared size field locks at once.
    Item(IDC_PICTURE_MARK_NONE)->setFocus();
    QTest::keyClick(Item(IDC_PICTURE_MARK_NONE), Qt::Key_Space);
    EXPECT_TRUE(Item<QRadioButton>(IDC_PICTURE_MARK_NONE)->isChecked());
    EXPECT_FALSE(Item(IDC_PICTURE_MARK_SIZE)->isEnabled());
    // Right moves both the focus and the check to the next button: from none to text, then from
    // text to image. Each key goes to the button that holds the focus at that moment, so the order
    // of the ids matters.
    for (const int choice : {IDC_PICTURE_MARK_NONE, IDC_PICTURE_MARK_TEXT})
        QTest::keyClick(Item(choice), Qt::Key_Right);
    EXPECT_TRUE(Item<QRadioButton>(IDC_PICTURE_MARK_IMAGE)->isChecked());
    EXPECT_EQ(m_dlg->focusWidget(), Item(IDC_PICTURE_MARK_IMAGE));
    EXPECT_FALSE(Item(IDC_PICTURE_MARK_WORDS)->isEnabled());
    QTest::keyClick(Item(IDC_PICTURE_SHARPEN), Qt::Key_Return);  // OK
    EXPECT_EQ(m_options.sharpen, Sharpen::Light);
    EXPECT_EQ(m_options.watermark.image, m_logo);
    // The words were loaded and only locked, not erased by hand; choosing the image is what keeps
    // them out of the result.
    EXPECT_EQ(m_options.watermark.text, "");
}


// A text watermark with values that can be told apart. Opacity 100 and margin 0 sit on the edges
// of the ranges OK accepts, 1 to 100 and 0 to 50, so the untouched case also proves that those
// edges pass.
OutputOptions TextMark()
{
    OutputOptions options;
    options.watermark = {.text = "(c) 2027 Kestrova",
                         .image = "",
                         .size = 12,
                         .opacity = 100,
                         .anchor = Anchor::NorthWest,
                         .margin = 0,
                         .colour = "#336699"};
    return options;
}

// The watermark's choice opens the fields it uses and locks the rest; with both kinds set no
// choice is made and everything is open, so that both can be seen.
TEST_F(DlgPictureOptionsTest, TheWatermarksChoiceLocksTheFieldsItLeavesOut)
{
    OutputOptions logo;
    logo.watermark.image = m_logo;
    const struct {
        const char* what;
        OutputOptions shown;
        int checked;  // 0: no choice made
        // Three groups of fields: words covers the text and its colour, file covers the path and
        // Browse, and shared covers size, opacity, anchor and margin, which both kinds use.
        bool words, file, shared;
    } cases[] = {
        {"none", OutputOptions(), IDC_PICTURE_MARK_NONE, false, false, false},
        {"text", TextMark(), IDC_PICTURE_MARK_TEXT, true, false, true},
        {"image", logo, IDC_PICTURE_MARK_IMAGE, false, true, true},
        {"both", BothMarks(m_logo), 0, true, true, true},
    };
    for (const auto& c : cases) {
        Open(c.shown);
        // With checked at 0 no id matches, so the same comparison demands that all three buttons
        // are off.
        for (const int choice : {IDC_PICTURE_MARK_NONE, IDC_PICTURE_MARK_TEXT, IDC_PICTURE_MARK_IMAGE})
            EXPECT_EQ(Item<QRadioButton>(choice)->isChecked(), choice == c.checked) << c.what << choice;
        for (const int id : {IDC_PICTURE_MARK_WORDS, IDC_PICTURE_MARK_COLOUR})
            EXPECT_EQ(Item(id)->isEnabled(), c.words) << c.what << id;
        for (const int id : {IDC_PICTURE_MARK_FILE, IDC_PICTURE_MARK_BROWSE})
            EXPECT_EQ(Item(id)->isEnabled(), c.file) << c.what << id;
        for (const int id : {IDC_PICTURE_MARK_SIZE, IDC_PICTURE_MARK_OPACITY, IDC_PICTURE_MARK_ANCHOR,
                             IDC_PICTURE_MARK_MARGIN})
            EXPECT_EQ(Item(id)->isEnabled(), c.shared) << c.what << id;
    }
    Open(TextMark());
    EXPECT_EQ(Field(IDC_PICTURE_MARK_WORDS)->text(), "(c) 2027 Kestrova");
    EXPECT_EQ(Field(IDC_PICTURE_MARK_COLOUR)->text(), "#336699");
    EXPECT_EQ(Field(IDC_PICTURE_MARK_SIZE)->text(), "12");
    EXPECT_EQ(Item<QComboBox>(IDC_PICTURE_MARK_ANCHOR)->currentText(), "north-west");
    // The locks must follow a click straight away, without OK or opening the dialog again.
    Click(IDC_PICTURE_MARK_IMAGE);
    EXPECT_FALSE(Item(IDC_PICTURE_MARK_WORDS)->isEnabled());
    EXPECT_TRUE(Item(IDC_PICTURE_MARK_BROWSE)->isEnabled());
}

// What OK writes of the watermark: one kind or none, whatever the locked fields hold.
TEST_F(DlgPictureOptionsTest, OkWritesTheChosenWatermark)
{
    OutputOptions typed;
    // Margin 50 is the highest value accepted, and the per cent sign in the words must come
    // through as plain text.
    typed.watermark = {.text = "Kestrova 100%",
                       .image = "",
                       .size = 20,
                       .opacity = 75,
                       .anchor = Anchor::Centre,
                       .margin = 50,
                       .colour = "black"};
    // Built from TextMark so that everything but the kind is expected to survive, including the
    // colour, although that field is locked while an image is chosen.
    OutputOptions logo = TextMark();
    logo.watermark.text.clear();
    logo.watermark.image = m_logo;
    // Choosing none empties the words but keeps the size of 12 and the other settings as they
    // were.
    OutputOptions none = TextMark();
    none.watermark.text.clear();
    OutputOptions textOfBoth = BothMarks(m_logo);
    textOfBoth.watermark.image.clear();
    const struct {
        const char* what;
        OutputOptions shown;
        std::function<void()> act;
        OutputOptions written;
    } cases[] = {
        {"text, untouched", TextMark(), [] {}, TextMark()},
        {"image, untouched", logo, [] {}, logo},
        {"text typed", OutputOptions(),
         [this] {
             // The choice has to come first: the dialog opens with no watermark, and the fields
             // below are locked until text is chosen.
             Click(IDC_PICTURE_MARK_TEXT);
             Type(IDC_PICTURE_MARK_WORDS, "Kestrova 100%");
             Type(IDC_PICTURE_MARK_COLOUR, "black");
             Type(IDC_PICTURE_MARK_SIZE, "20");
             Type(IDC_PICTURE_MARK_OPACITY, "75");
             Pick(IDC_PICTURE_MARK_ANCHOR, "centre");
             Type(IDC_PICTURE_MARK_MARGIN, "50");
         },
         typed},
        // The logo's file through the file dialog; the words, locked now, are dropped.
        {"image through Browse", TextMark(),
         [this] {
             Click(IDC_PICTURE_MARK_IMAGE);
             // Set up before the click that opens the file dialog, because the path is read from
             // the field right after that click.
             WhenFileDialogAppears([this](QFileDialog& dialog) { dialog.selectFile(QString::fromStdString(m_logo)); });
             Click(IDC_PICTURE_MARK_BROWSE);
             EXPECT_EQ(Field(IDC_PICTURE_MARK_FILE)->text().toStdString(), m_logo);
         },
         logo},
        {"none, a bad number locked", TextMark(),
         [this] {
             // The size is typed while its field is still open and locked by the next click. OK
             // must neither refuse the 0 nor write it, so the expected size remains 12.
             Type(IDC_PICTURE_MARK_SIZE, "0");
             Click(IDC_PICTURE_MARK_NONE);
         },
         none},
        {"both, the text chosen", BothMarks(m_logo), [this] { Click(IDC_PICTURE_MARK_TEXT); }, textOfBoth},
    };
    ExpectOkWrites(cases);
}

// A watermark field in use that holds nothing the run takes, a logo that cannot be read, or both
// kinds at once: OK says why with the focus on the field and writes nothing.
TEST_F(DlgPictureOptionsTest, AWatermarkTheRunWouldRefuseIsRefusedAtOk)
{
    // Named like a picture but holding plain words, so the refusal must come from the contents and
    // not from the file's ending.
    const std::string notes = m_dir.Path("notes.png");
    ASSERT_TRUE(WriteFileBytes(notes, "shopping list"));
    // Only a path; nothing is written there, so opening it must fail.
    const std::string missing = m_dir.Path("gone.png");
    // Builds the step for a text case: choose text, then fill one field. The value is kept as a
    // pointer, so pass string literals, which outlive the table.
    const auto text = [this](int field, const char* value) {
        return [this, field, value] {
            Click(IDC_PICTURE_MARK_TEXT);
            Type(field, QString::fromUtf8(value));
        };
    };
    // The inner function takes its own copy of the path. Calls such as image("") pass a temporary
    // string that is gone before the step runs.
    const auto image = [this](const std::string& file) {
        return [this, file] {
            Click(IDC_PICTURE_MARK_IMAGE);
            Type(IDC_PICTURE_MARK_FILE, QString::fromStdString(file));
        };
    };
    // Messages are full strings here and not ids, because some contain a path known only at run
    // time. The numbers lie just outside their ranges: 0 for the size, 101 for the opacity and 51
    // for the margin.
    const struct {
        const char* what;
        OutputOptions shown;
        std::function<void()> act;
        int field;
        QString message;
    } cases[] = {
        {"no words", OutputOptions(), text(IDC_PICTURE_MARK_WORDS, ""), IDC_PICTURE_MARK_WORDS,
         LoadString(IDS_WATERMARK_TEXT_FORM)},
        {"no file", OutputOptions(), image(""), IDC_PICTURE_MARK_FILE, LoadString(IDS_WATERMARK_IMAGE_FORM)},
        {"relative file", OutputOptions(), image("logo.png"), IDC_PICTURE_MARK_FILE,
         LoadString(IDS_WATERMARK_IMAGE_FORM)},
        {"missing file", OutputOptions(), image(missing), IDC_PICTURE_MARK_FILE,
         QString::fromStdString("Watermark image \"" + missing + "\" cannot be read (No such file or directory).")},
        {"not a picture", OutputOptions(), image(notes), IDC_PICTURE_MARK_FILE,
         QString::fromStdString("Watermark image \"" + notes + "\" is not a PNG, WebP or JPEG picture.")},
        {"colour", TextMark(), text(IDC_PICTURE_MARK_COLOUR, "#12345"), IDC_PICTURE_MARK_COLOUR,
         LoadString(IDS_WATERMARK_COLOUR_FORM)},
        {"size", TextMark(), text(IDC_PICTURE_MARK_SIZE, "0"), IDC_PICTURE_MARK_SIZE,
         "The watermark's size must be a whole number from 1 to 100."},
        {"opacity of a logo", TextMark(),
         [&] {
             // The second pair of brackets runs the step at once, so the logo is chosen and valid
             // before the opacity is spoiled; otherwise the file would be a second fault.
             image(m_logo)();
             Type(IDC_PICTURE_MARK_OPACITY, "101");
         },
         IDC_PICTURE_MARK_OPACITY, "The watermark's opacity must be a whole number from 1 to 100."},
        {"margin", TextMark(), text(IDC_PICTURE_MARK_MARGIN, "51"), IDC_PICTURE_MARK_MARGIN,
         "The watermark's margin must be a whole number from 0 to 50."},
        {"both", BothMarks(m_logo), [] {}, IDC_PICTURE_MARK_TEXT, "Watermark: give a text or an image, not both."},
    };
    for (const auto& c : cases) {
        Open(c.shown);
        m_messages.shown.clear();
        c.act();
        Click(kOkButtonId);
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.what;
        EXPECT_EQ(m_messages.shown[0].text, c.message) << c.what;
        EXPECT_TRUE(m_dlg->isVisible()) << c.what;
        // For the case with both kinds set the focus goes to the text button and not to a field,
        // since the choice itself is what is lacking.
        EXPECT_EQ(m_dlg->focusWidget(), Item(c.field)) << c.what;
        // Compared with what this case opened with, as the cases start from different options.
        EXPECT_TRUE(m_options == c.shown) << c.what;
    }
}

}  // namespace

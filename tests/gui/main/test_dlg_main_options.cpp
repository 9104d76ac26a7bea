// The option panels of the main dialog: show/hide rules, the settings binding, the histories, the
// checks before a run and the commands around them.
#include "gui/main/dlg_main.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/decoding/picture_limits.h"
#include "core/record/output_texts.h"
#include "core/run/check_settings.h"
#include "core/settings/settings_file.h"
#include "gui/controls/wnd_img_preview.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/resources/background_art.h"
#include "gui/resources/dialog_templates.h"
#include "core/resources/string_table.h"
#include "core/settings/project_store.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "core/options/binding_values.h"
#include "support/dialog_driver.h"
#include "gui/dialogs/dlg_about.h"
#include "gui/dialogs/dlg_rename_fmt.h"
#include "core/options/exchange_direction.h"
#include "support/main_dialog_test.h"
#include "gui/main/dlg_output_options.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/main/dlg_picture_options.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "gui/main/up_down_control.h"

namespace {

using Texts = std::vector<std::string>;

// The record with the four bytes that stand for the file list cleared, for byte comparisons.
ProjectConfig Comparable(ProjectConfig record)
{
    // The record is taken by value, so clearing the field here leaves the caller's record as it
    // was.
    record.fileList = 0;
    return record;
}

::testing::AssertionResult SameBytes(const ProjectConfig& a, const ProjectConfig& b)
{
    // Both sides go through Comparable, so a different fileList value is not reported. Everything
    // else counts byte by byte, including what stands after the end of a text in its field: two
    // records whose texts read the same still differ when old characters remain behind the
    // terminator.
    const ProjectConfig left = Comparable(a);
    const ProjectConfig right = Comparable(b);
    const auto* l = reinterpret_cast<const unsigned char*>(&left);
    const auto* r = reinterpret_cast<const unsigned char*>(&right);
    // The offset reported is counted from the start of the record, so the field at fault is found
    // by comparing it with the members' offsets.
    for (std::size_t i = 0; i < sizeof left; ++i)
        if (l[i] != r[i])
            return ::testing::AssertionFailure() << "first difference at byte " << i;
    return ::testing::AssertionSuccess();
}

OutputFormat FormatRow(const char* extension)
{
    // The empty braces zero the extension, and copying at most one character less than its size
    // keeps the last byte zero, so the text is terminated however long the argument is. For "jpg"
    // the three letters are followed by zeros to the end of the field, which SameBytes needs.
    OutputFormat row{-1, {}};
    std::strncpy(row.extension, extension, sizeof row.extension - 1);
    return row;
}

class DlgMainOptionsTest : public MainDialogTest {
protected:
    QCheckBox* Check(int id) const { return Item<QCheckBox>(id); }
    QComboBox* Combo(int id) const { return Item<QComboBox>(id); }
    // isHidden tells whether the control itself was hidden and does not depend on its parents
    // being on screen, as isVisible would.
    bool Shown(int id) const { return !Item(id)->isHidden(); }
    bool Shown(QWidget* w) const { return !w->isHidden(); }

    static Texts Items(const QComboBox* combo)
    {
        // The items are kept in the box's order, so comparing the result also checks which item is
        // on top.
        Texts items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }

    void TypeInto(QComboBox* combo, const QString& text)
    {
        // The text goes in key by key, so the dialog reacts to it as to a user's typing. With an
        // empty text only the clearing takes place, which is how the tests empty a box.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), text);
    }
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    ProjectConfig Exchanged(const ProjectConfig& shown)
    {
        // The round trip reads the controls into a fresh default record, not into the one that was
        // shown. A field that no control carries therefore comes back with its default and cannot
        // pass by merely having been left alone. m_options is used in both directions and ends up
        // holding what the second call wrote.
        ProjectConfig record = shown;
        std::vector<std::string> files;
        // EXPECT is used because the fatal ASSERT macros can only stand in functions that return
        // void.
        EXPECT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, files, m_options));
        ProjectConfig back = DefaultProjectConfig();
        EXPECT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, back, files, m_options));
        return back;
    }

    // The focused control is `target` or lies inside it (the edit field of a combo box).
    bool FocusIn(const QWidget* target) const
    {
        // The dialog's focusWidget names the child that last took the focus within the window, so
        // the answer does not depend on the window being the active one. With no such child the
        // result is false.
        const QWidget* focus = m_dlg->focusWidget();
        return focus && (focus == target || target->isAncestorOf(focus) || focus->focusProxy() == target);
    }

    std::string Image(const std::string& name)
    {
        // The path is returned even when the image could not be written; the test is then already
        // marked as failed.
        const std::string path = m_dir.Path(name);
        EXPECT_TRUE(WriteTestImage(path, 8, 8));
        return path;
    }

    // GoogleTest builds a new fixture for each test, so these options start afresh each time.
    // Within one test they carry over from one exchange to the next.
    OutputOptions m_options;  // beside the records the tests exchange
};

TEST_F(DlgMainOptionsTest, StartsWithTheDefaultsAndItsFixedParts)
{
    // This count is fatal on failure because the rows read below, up to index 8, would otherwise
    // not exist.
    ASSERT_EQ(Combo(IDC_FORMAT)->count(), 9);
    EXPECT_EQ(Combo(IDC_FORMAT)->itemText(6), "ICON Format (*.ico)");
    EXPECT_EQ(Combo(IDC_FORMAT)->itemText(7), "WEBP Format (*.webp)");
    EXPECT_EQ(Combo(IDC_FORMAT)->itemText(8), "AVIF Format (*.avif)");
    EXPECT_EQ(Combo(IDC_FORMAT)->currentIndex(), 0);
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)), Texts{DefaultOutputFolderItem()});
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText().toStdString(), DefaultOutputFolderItem());
    EXPECT_EQ(Items(Combo(IDC_RENAME)), DefaultRenamePatterns());
    EXPECT_EQ(Combo(IDC_RENAME)->currentText(), "Image#####");
    EXPECT_EQ(Item<QLineEdit>(IDC_SEQUENCE)->text(), "1");
    for (const int id : {IDC_FORMAT, IDC_OUTPUT_PATH, IDC_RENAME}) {
        QListView* list = qobject_cast<QListView*>(Combo(id)->view());
        ASSERT_TRUE(list) << id;
        // The height of row 0 can be asked only because each of the three boxes has at least one
        // item at the start; for a missing row Qt answers -1.
        EXPECT_EQ(list->sizeHintForRow(0), 17) << id;
    }
    EXPECT_EQ(Item(IDC_SEQUENCE)->toolTip(), "Sequential number starts from");
    EXPECT_TRUE(Item(IDC_CONVERT)->font().bold());
    EXPECT_FALSE(Item(IDC_ADD_FILES)->font().bold());
    auto* spinner = qobject_cast<UpDownControl*>(Item(IDC_SEQUENCE_SPIN));
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->Buddy(), Item<QLineEdit>(IDC_SEQUENCE));
    // The bounds belong to the spinner's arrows and not to typing:
    // TypedTextsAreReadByTheNumberRules types "-3" into the same edit and finds -3 in the record.
    EXPECT_EQ(spinner->Lower(), 1);
    EXPECT_EQ(spinner->Upper(), 999999999);

    // The pages lie one pixel under "In Pixels", only the pixels page shown, each wide enough for
    // its controls and all of them on the third panel.
    const QRect radio = Item(IDC_IN_PIXELS)->geometry();
    for (const char* page : {"CDlgResizePixels", "CDlgResizePercent", "CDlgResizeSide"}) {
        ASSERT_TRUE(Page(page)) << page;
        // y plus height is the first row below the radio button, and the 1 leaves that row free.
        // With y 100 and height 16 the button ends at row 115, row 116 stays empty and the page
        // begins at 117.
        EXPECT_EQ(Page(page)->pos(), QPoint(radio.x(), radio.y() + radio.height() + 1)) << page;
        EXPECT_EQ(Shown(Page(page)), std::string(page) == "CDlgResizePixels") << page;
        // childrenRect is measured from the page's own corner, so it is held against a rectangle
        // of the page's size at the origin and not against its geometry, which is measured in its
        // parent.
        EXPECT_TRUE(QRect(QPoint(), Page(page)->size()).contains(Page(page)->childrenRect())) << page;
        // The panels are counted from 0, so index 2 is the third one.
        EXPECT_TRUE(BackgroundPanels()[2].body.contains(Page(page)->geometry())) << page;
    }
}

TEST_F(DlgMainOptionsTest, NotesStandOnTheBoxesTheyReplace)
{
    EXPECT_EQ(Item(IDC_FORMAT_NOTE)->geometry(), Item(IDC_FORMAT)->geometry());
    EXPECT_EQ(Item(IDC_FOLDER_NOTE)->geometry(), Item(IDC_OUTPUT_PATH)->geometry());
    const QRect rename = Item(IDC_RENAME)->geometry();
    // Only the width comes from the template's rectangle. Position and height are the combo box's,
    // so that the note's text stands level with the text it replaces.
    EXPECT_EQ(Item(IDC_NAME_NOTE)->geometry(),
              QRect(rename.topLeft(), QSize(DialogUnitsToPixels(334, 154, 130, 8).width(), rename.height())));
}

TEST_F(DlgMainOptionsTest, EachCheckShowsItsControlsOrItsNote)
{
    // Each row names a check box, the controls seen while it is on and the note seen while it is
    // off. Resizing has no note, so its last list is empty and the second loop does nothing for
    // it.
    const struct {
        int check;
        std::vector<int> withIt;
        std::vector<int> without;
    } cases[] = {
        {IDC_FORMAT_CHECK, {IDC_FORMAT}, {IDC_FORMAT_NOTE}},
        {IDC_OUTPUT_PATH_CHECK, {IDC_OUTPUT_PATH, IDC_BROWSE}, {IDC_FOLDER_NOTE}},
        {IDC_RENAME_CHECK, {IDC_RENAME, IDC_SEQUENCE, IDC_SEQUENCE_SPIN, IDC_RENAME_HELP}, {IDC_NAME_NOTE}},
        {IDC_RESIZE_CHECK, {IDC_IN_PIXELS, IDC_IN_PERCENT, IDC_ON_ONE_SIDE}, {}},
    };
    for (const auto& c : cases) {
        // Off, on, off takes each box through both changes whatever state it starts in, and shows
        // that a second switching off works like the first.
        for (const bool on : {false, true, false}) {
            // A click toggles, so it is made only when the box is not yet in the wanted state.
            // Unlike setChecked it also sends the clicked signal, as a user's click would.
            if (Check(c.check)->isChecked() != on)
                Check(c.check)->click();
            for (const int id : c.withIt)
                EXPECT_EQ(Shown(id), on) << c.check << " " << on << " " << id;
            for (const int id : c.without)
                EXPECT_EQ(Shown(id), !on) << c.check << " " << on << " " << id;
        }
    }
}

TEST_F(DlgMainOptionsTest, RadioButtonsChooseThePageAndResizeOffHidesThemAll)
{
    QWidget* pixels = Page("CDlgResizePixels");
    QWidget* percent = Page("CDlgResizePercent");
    QWidget* side = Page("CDlgResizeSide");
    const struct {
        int radio;
        // The pixels page is already shown at the start, so it comes last: the first click must
        // change the page, and the loop ends with the mode that the last check below expects to
        // see again.
        QWidget* page;
    } modes[] = {{IDC_IN_PERCENT, percent}, {IDC_ON_ONE_SIDE, side}, {IDC_IN_PIXELS, pixels}};
    for (const auto& mode : modes) {
        Item<QRadioButton>(mode.radio)->click();
        for (QWidget* page : {pixels, percent, side})
            EXPECT_EQ(Shown(page), page == mode.page) << mode.radio;
    }
    // Switching resizing off hides the page in use as well but does not forget the mode: switching
    // it on again brings back the pixels page.
    Check(IDC_RESIZE_CHECK)->click();
    for (QWidget* page : {pixels, percent, side})
        EXPECT_FALSE(Shown(page));
    Check(IDC_RESIZE_CHECK)->click();
    EXPECT_TRUE(Shown(pixels));
}

TEST_F(DlgMainOptionsTest, DefaultRecordComesBackWithTheControlsDefaults)
{
    const ProjectConfig back = Exchanged(DefaultProjectConfig());
    // The expected record is the default one plus what the controls fill in: the default folder as
    // text and as first history item, the starting pattern, the list of default patterns, and the
    // row of the first format.
    ProjectConfig expected = DefaultProjectConfig();
    SetFieldText(expected.outputFolder, DefaultOutputFolderItem());
    SetFieldText(expected.folderHistory[0], DefaultOutputFolderItem());
    SetFieldText(expected.renamePattern, "Image#####");
    for (std::size_t i = 0; i < DefaultRenamePatterns().size(); ++i)
        SetFieldText(expected.patternHistory[i], DefaultRenamePatterns()[i]);
    expected.outputFormat = FormatRow("jpg");
    EXPECT_TRUE(SameBytes(back, expected));
    // Once through, a record stays as it is.
    EXPECT_TRUE(SameBytes(Exchanged(back), back));
}

TEST_F(DlgMainOptionsTest, EveryFieldRoundTripsThroughTheControls)
{
    ProjectConfig record = DefaultProjectConfig();
    SetFieldText(record.name, "__sys__");
    record.preview = 0;
    record.keepDateTime = 1;
    record.askBeforeOverwrite = 0;
    record.changeFormat = 0;
    record.formatIndex = 5;
    // The row has to agree with formatIndex 5, since reading the controls writes the row of the
    // format selected in the box. Another extension here would come back as "png" and fail the
    // comparison.
    record.outputFormat = FormatRow("png");
    record.changeFolder = 0;
    SetFieldText(record.outputFolder, "/srv/out");
    // The history slots are filled from the first without a gap. A gap would close up on the way
    // through the box, and the record would not come back byte for byte.
    SetFieldText(record.folderHistory[0], "/srv/out");
    SetFieldText(record.folderHistory[1], "/srv/old");
    record.resize = 0;
    record.resizeMode = OneSide;
    record.newWidth = 800;
    record.newHeight = 600;
    record.matchLongSides = 1;
    record.keepAspect = 0;
    record.noEnlarge = 0;
    // 1.25 is exact in binary (5/4), so it can go through the edit's text and back without a
    // rounding difference in the bytes.
    record.scale = 1.25f;
    record.rename = 1;
    // The pattern is deliberately not among the history items. It must come back as the box's text
    // while the history keeps only "*_x", so reading the controls does not add the text to the
    // history.
    SetFieldText(record.renamePattern, "IMG_###");
    SetFieldText(record.patternHistory[0], "*_x");
    record.sequenceStart = 42;
    record.side = ShortSide;
    record.sidePixels = 1000;
    ProjectConfig back = Exchanged(record);
    SetFieldText(back.name, "__sys__");  // the name is not shown anywhere
    EXPECT_TRUE(SameBytes(back, record));
    for (const int id : {IDC_PREVIEW_CHECK, IDC_FORMAT_CHECK, IDC_OUTPUT_PATH_CHECK, IDC_RESIZE_CHECK})
        EXPECT_FALSE(Check(id)->isChecked()) << id;
    EXPECT_TRUE(Item<QRadioButton>(IDC_ON_ONE_SIDE)->isChecked());
}

// WebP and AVIF are rows of the format box but not of the record: the record gets JPEG's row, what
// a reader without the options converts to, and the options name the format. Any other row clears
// it.
TEST_F(DlgMainOptionsTest, ExtraFormatsGoToTheOptionsWhileTheRecordKeepsJpegsRow)
{
    // Each case gives the row chosen in the box, then the index and extension expected in the
    // record and the format expected in the options.
    const struct {
        int row;
        int formatIndex;
        const char* extension;
        const char* format;
    } cases[] = {{7, 0, "jpg", "webp"}, {8, 0, "jpg", "avif"}, {5, 5, "png", ""}, {0, 0, "jpg", ""}};
    for (const auto& c : cases) {
        Combo(IDC_FORMAT)->setCurrentIndex(c.row);
        ProjectConfig record = DefaultProjectConfig();
        // Index 3 and "avif" are leftovers that no case expects together, so the exchange has to
        // overwrite them. For row 5 the record must change to 5 and the options' format must
        // become empty, or the file would still be named as AVIF.
        record.formatIndex = 3;
        m_options.format = "avif";
        std::vector<std::string> files;
        ASSERT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, record, files, m_options));
        EXPECT_EQ(record.formatIndex, c.formatIndex) << c.row;
        EXPECT_EQ(FieldText(record.outputFormat.extension), c.extension) << c.row;
        EXPECT_EQ(m_options.format, c.format) << c.row;

        // The box is moved to row 3, which no case uses, so the row found afterwards comes from
        // the record and the options. Rows 0 and 7 give the same record, index 0 and "jpg"; only
        // "webp" in the options leads back to row 7.
        Combo(IDC_FORMAT)->setCurrentIndex(3);
        ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, files, m_options));
        EXPECT_EQ(Combo(IDC_FORMAT)->currentIndex(), c.row);
    }
}

// "Options..." edits the current record's options: Cancel keeps them, OK writes them. They and the
// format only they can name go into settings files and come back from them, and are stored at
// closing.
TEST_F(DlgMainOptionsTest, OptionsButtonEditsTheCurrentOptionsWhichTravelWithTheSettings)
{
    ProjectStore& store = ProjectStore::Instance();
    // Cancel has to come first. Both options start off and the click turns them on: after Cancel
    // they must still be off, and after OK they must be on. In the other order, Cancel would keep
    // the true that OK had stored and the comparison with ok would fail.
    for (const bool ok : {false, true}) {
        // The handler is set up before the click because the click opens a modal dialog and comes
        // back only once that dialog has closed.
        WhenModalAppears<CDlgOutputOptions>([ok](CDlgOutputOptions& dialog) {
            DlgItem<QCheckBox>(&dialog, IDC_OPTIONS_PROGRESSIVE)->click();
            ok ? dialog.accept() : dialog.reject();
        });
        QTest::mouseClick(Item<QPushButton>(IDC_OUTPUT_OPTIONS), Qt::LeftButton);
        EXPECT_EQ(store.GetCurrentOptions()->progressive, ok);
        // "Picture..." edits the same options.
        WhenModalAppears<CDlgPictureOptions>([ok](CDlgPictureOptions& dialog) {
            DlgItem<QCheckBox>(&dialog, IDC_PICTURE_FLOP)->click();
            ok ? dialog.accept() : dialog.reject();
        });
        QTest::mouseClick(Item<QPushButton>(IDC_PICTURE_OPTIONS), Qt::LeftButton);
        EXPECT_EQ(store.GetCurrentOptions()->flop, ok);
        // The progressive choice is checked again because both dialogs write the same options:
        // accepting the Picture dialog must not undo what the Options dialog stored.
        EXPECT_EQ(store.GetCurrentOptions()->progressive, ok);
    }

    const std::string file = m_dir.Path("webp.opf");
    // The same path serves for saving and for loading; only the button clicked differs.
    const auto throughFile = [&](int button) {
        WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.selectFile(QString::fromStdString(file)); });
        QTest::mouseClick(Item<QPushButton>(button), Qt::LeftButton);
    };
    Combo(IDC_FORMAT)->setCurrentIndex(7);
    throughFile(IDC_SAVE_SETTING);
    *store.GetCurrentOptions() = OutputOptions();
    // With the options reset and the box moved to row 5, the WebP row and the two choices found
    // after loading can only have come from the file.
    Combo(IDC_FORMAT)->setCurrentIndex(5);
    throughFile(IDC_LOAD_SETTING);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(Combo(IDC_FORMAT)->currentIndex(), 7);
    EXPECT_TRUE(store.GetCurrentOptions()->progressive);
    EXPECT_TRUE(store.GetCurrentOptions()->flop);

    m_dlg->close();
    const ProjectRecord stored = LoadStoredSettings();
    // Index 0 is JPEG's row, which the record holds for WebP; the real choice is the name in the
    // options on the next line.
    EXPECT_EQ(stored.config.formatIndex, 0);
    EXPECT_EQ(stored.options.format, "webp");
    EXPECT_TRUE(stored.options.progressive);
    EXPECT_TRUE(stored.options.flop);
}

TEST_F(DlgMainOptionsTest, HistoriesCloseUpWhenShownAndKeepLaterSlotsWhenStored)
{
    ProjectConfig record = DefaultProjectConfig();
    // Slots 0 and 2 are filled and slot 1 is left empty, to see what becomes of the gap.
    SetFieldText(record.folderHistory[0], "/A");
    SetFieldText(record.folderHistory[2], "/B");
    SetFieldText(record.patternHistory[1], "x#");
    std::vector<std::string> files;
    ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, files, m_options));
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)), (Texts{"/A", "/B"}));
    // With history items but no folder, no default comes in and the text stays empty.
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText(), "");
    EXPECT_EQ(Items(Combo(IDC_RENAME)), Texts{"x#"});

    // The same record is used again on purpose. The box holds two items, so slots 0 and 1 are
    // written and slot 2 keeps its old "/B", which now appears twice. In the same way "x#" moves
    // to slot 0 of the patterns while slot 1 keeps its copy.
    ASSERT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, record, files, m_options));
    EXPECT_EQ(FieldText(record.folderHistory[0]), "/A");
    EXPECT_EQ(FieldText(record.folderHistory[1]), "/B");
    EXPECT_EQ(FieldText(record.folderHistory[2]), "/B");
    EXPECT_EQ(FieldText(record.patternHistory[0]), "x#");
    EXPECT_EQ(FieldText(record.patternHistory[1]), "x#");

    // Browsing or converting puts a folder on top once, whatever its letter case; only the first
    // eight items are stored.
    for (const char* folder : {"/c", "/d", "/e", "/f", "/g", "/h", "/i", "/a"})
        m_dlg->AddOutputPathHistory(folder);
    // The seven folders from "/c" to "/i" go on top one by one, above "/A" and "/B". "/a" then
    // matches "/A" but for its case, so that item goes and the new spelling stands first: nine
    // items and not ten.
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)), (Texts{"/a", "/i", "/h", "/g", "/f", "/e", "/d", "/c", "/B"}));
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText(), "/a");
    ASSERT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, record, files, m_options));
    // Slot 7 is the eighth and last one stored. The ninth item, "/B", stays in the box but has no
    // slot.
    EXPECT_EQ(FieldText(record.folderHistory[7]), "/c");
    EXPECT_EQ(FieldText(record.outputFolder), "/a");
}

TEST_F(DlgMainOptionsTest, TypedTextsAreReadByTheNumberRules)
{
    // Reading stops at the first character that does not fit a number: "12abc" gives 12, "7x"
    // gives 7, and "1,5" gives 1 because a comma is not taken as a decimal point. A minus sign is
    // accepted, so "-3" is stored as it is.
    const struct {
        QLineEdit* edit;
        const char* text;
        std::function<double(const ProjectConfig&)> field;
        double stored;
    } cases[] = {
        {DlgItem<QLineEdit>(Page("CDlgResizePixels"), 1027), "12abc", [](const ProjectConfig& c) { return c.newWidth; }, 12},
        {DlgItem<QLineEdit>(Page("CDlgResizePercent"), 1033), "1,5", [](const ProjectConfig& c) { return c.scale; }, 1},
        {Item<QLineEdit>(IDC_SEQUENCE), "-3", [](const ProjectConfig& c) { return c.sequenceStart; }, -3},
        {Item<QLineEdit>(IDC_SEQUENCE), "7x", [](const ProjectConfig& c) { return c.sequenceStart; }, 7},
    };
    for (const auto& c : cases) {
        TypeInto(c.edit, QString::fromUtf8(c.text));
        ProjectConfig record = DefaultProjectConfig();
        std::vector<std::string> files;
        ASSERT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, record, files, m_options));
        // Comparing for equality is exact here, since the stored values are small whole numbers,
        // which a double holds without rounding.
        EXPECT_EQ(c.field(record), c.stored) << c.text;
    }
}

TEST_F(DlgMainOptionsTest, SequenceControlsFollowTheHashInThePattern)
{
    // Renaming must be on first; otherwise the sequence controls are hidden whatever the pattern
    // says. The two places are then noted while the starting pattern "Image#####" still has its
    // hashes.
    Check(IDC_RENAME_CHECK)->click();
    QLineEdit* edit = Item<QLineEdit>(IDC_SEQUENCE);
    const QPoint editPlace = edit->pos();
    const QPoint helpPlace = Item(IDC_RENAME_HELP)->pos();
    ASSERT_TRUE(Shown(edit));

    TypeInto(Combo(IDC_RENAME), "Photo_");
    EXPECT_FALSE(Shown(edit));
    EXPECT_FALSE(Shown(IDC_SEQUENCE_SPIN));
    // Without a hash the sequence edit is gone and the help button moves into its place, so no gap
    // is left. Typing one "#" after "Photo_" undoes both.
    EXPECT_EQ(Item(IDC_RENAME_HELP)->pos(), editPlace);
    QTest::keyClicks(Combo(IDC_RENAME)->lineEdit(), "#");
    EXPECT_TRUE(Shown(edit));
    EXPECT_TRUE(Shown(IDC_SEQUENCE_SPIN));
    EXPECT_EQ(Item(IDC_RENAME_HELP)->pos(), helpPlace);

    // Choosing "*_tn" from the list hides them again; the pattern shown at start brings them back.
    Combo(IDC_RENAME)->setCurrentIndex(3);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it itself.
    emit Combo(IDC_RENAME)->activated(3);
    EXPECT_FALSE(Shown(edit));
    EXPECT_EQ(Item(IDC_RENAME_HELP)->pos(), editPlace);
    ProjectConfig record = DefaultProjectConfig();
    // The record has to switch renaming on, or showing it would hide the sequence controls again
    // regardless of its pattern.
    record.rename = 1;
    std::vector<std::string> files;
    ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, files, m_options));
    EXPECT_TRUE(Shown(edit));
    EXPECT_EQ(Item(IDC_RENAME_HELP)->pos(), helpPlace);
}

TEST_F(DlgMainOptionsTest, ChecksBeforeARunStopAtTheFirstRefusal)
{
    // The messages pile up in shown through the whole test, so each step expects a higher count
    // and looks at the newest index.
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "The image files you selected is empty.");
    EXPECT_EQ(m_messages.shown[0].icon, MbIcon::Warning);
    EXPECT_TRUE(FocusIn(Item(IDC_ADD_FILES)));
    // The folder is not looked at before there are files.
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)), Texts{DefaultOutputFolderItem()});

    m_dlg->AddPaths({Image("a.bmp")});
    // With a file in the list the first check passes, and the empty folder is the next thing
    // refused.
    TypeInto(Combo(IDC_OUTPUT_PATH), "");
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 2u);
    EXPECT_EQ(m_messages.shown[1].text, "Output folder has not been specified.");
    EXPECT_TRUE(FocusIn(Combo(IDC_OUTPUT_PATH)));

    // A relative folder is taken against the first file's folder; No keeps it from being made.
    TypeInto(Combo(IDC_OUTPUT_PATH), "deep/er/out");
    // The first file, a.bmp, lies directly in the test's folder, so "deep/er/out" is taken from
    // there.
    const std::string made = m_dir.Path("deep/er/out");
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 3u);
    EXPECT_EQ(m_messages.shown[2].text.toStdString(),
              FormatWithText(LoadStringUtf8(IDS_CREATE_FOLDER_ASK).toStdString(), made));
    EXPECT_EQ(m_messages.shown[2].icon, MbIcon::Question);
    EXPECT_EQ(m_messages.shown[2].buttons, MbButtons::YesNo);
    // Looking for the topmost new level is enough: if "deep" is not there, no part of the path was
    // made.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("deep")));
    // The box now shows the full path in place of the relative text that was typed.
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText().toStdString(), made);
    EXPECT_TRUE(FocusIn(Combo(IDC_OUTPUT_PATH)));
    // Typing goes over the refused text instead of after it.
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->lineEdit()->selectedText().toStdString(), made);

    // Yes makes every level; the folder goes on top of its history before the size check refuses.
    TypeInto(DlgItem<QLineEdit>(Page("CDlgResizePixels"), 1027), "abc");
    m_messages.answers = {MbResult::Yes};
    Convert();
    // Three messages from before, then the question answered with Yes, then the refused width:
    // five in all.
    ASSERT_EQ(m_messages.shown.size(), 5u);
    EXPECT_TRUE(std::filesystem::is_directory(made));
    EXPECT_EQ(m_messages.shown[4].text, "New Width must be greater than 0.");
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)).front(), made);
    EXPECT_TRUE(FocusIn(DlgItem(Page("CDlgResizePixels"), 1027)));
    EXPECT_EQ(DlgItem<QLineEdit>(Page("CDlgResizePixels"), 1027)->selectedText(), "abc");
}

TEST_F(DlgMainOptionsTest, FolderChecksUseAbsoluteFoldersAsTypedAndRefuseAFileInTheWay)
{
    m_dlg->AddPaths({Image("a.bmp")});
    Check(IDC_RENAME_CHECK)->click();
    // "img_" has neither "#" nor "*", so every output would get the same name. It stays in the box
    // for the second half too, where the folder check comes first and the pattern is not reached.
    TypeInto(Combo(IDC_RENAME), "img_");
    // An existing folder typed in full: no question, straight on to the pattern check.
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(m_dir.Path()));
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "At least one # or a * should be used in rename format string.");
    EXPECT_TRUE(FocusIn(Combo(IDC_RENAME)));
    EXPECT_EQ(Items(Combo(IDC_RENAME)).front(), "Image#####");  // a refused pattern is not kept

    // "taken" is a file, so it does not count as an existing folder: the question is asked, and
    // even after Yes the folder cannot be made because the name is in use.
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("taken"), "x"));
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(m_dir.Path("taken")));
    m_messages.answers = {MbResult::Yes};
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 3u);
    EXPECT_EQ(m_messages.shown[1].icon, MbIcon::Question);
    EXPECT_EQ(m_messages.shown[2].text.toStdString(), "Failed to create the folder \"" + m_dir.Path("taken") + "\".");
    EXPECT_EQ(m_messages.shown[2].icon, MbIcon::Error);
    EXPECT_TRUE(FocusIn(Combo(IDC_OUTPUT_PATH)));
}

TEST_F(DlgMainOptionsTest, SizeChecksFollowTheModeInUse)
{
    m_dlg->AddPaths({Image("a.bmp")});
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(m_dir.Path()));
    // A factor no picture could be resized by is named: past the float range it reads as inf.
    const std::string side = std::to_string(ConversionPictureLimits().width);
    const std::string tooLarge =
        "Scale factor \"99999\" is too large: even a picture of 1 pixel would be more than " + side + " pixels a side.";
    // Each case names the mode, its page, the edit and what is typed there. "1e39" is beyond the
    // largest float, about 3.4e38, so the message quotes "inf"; 99999 is a proper number, but it
    // would make even one pixel larger than the limit allows.
    const struct {
        int radio;
        const char* page;
        int edit;
        const char* typed;
        std::string message;
    } cases[] = {
        {IDC_IN_PIXELS, "CDlgResizePixels", 1028, "0", "New Height must be greater than 0."},
        {IDC_IN_PERCENT, "CDlgResizePercent", 1033, "0", "New Percentage must be greater than 0."},
        {IDC_IN_PERCENT, "CDlgResizePercent", 1033, "1e39",
         "Scale factor \"inf\" is not a number that a picture can be resized by."},
        {IDC_IN_PERCENT, "CDlgResizePercent", 1033, "99999", tooLarge},
        {IDC_ON_ONE_SIDE, "CDlgResizeSide", 1073, "0", "The number of pixels of side must be greater than 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The mode is chosen first because the checks look at the sizes of the mode in use.
        Item<QRadioButton>(c.radio)->click();
        auto* edit = DlgItem<QLineEdit>(Page(c.page), c.edit);
        // The old text is put back at the end of the round, so that the refused value is not left
        // behind in the dialog for the next case.
        const QString before = edit->text();
        TypeInto(edit, c.typed);
        m_messages.shown.clear();
        Convert();
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.radio;
        EXPECT_EQ(m_messages.shown[0].text.toStdString(), c.message);
        EXPECT_EQ(m_messages.shown[0].icon, MbIcon::Warning);
        EXPECT_TRUE(FocusIn(edit)) << c.radio;
        TypeInto(edit, before);
    }
}

TEST_F(DlgMainOptionsTest, MissingFormatStopsConvertButClosingKeepsTheSettings)
{
    ProjectStore& store = ProjectStore::Instance();
    // The box has nine rows, 0 to 8, so index 9 names no format and the box ends up with none
    // selected.
    store.GetCurrent()->formatIndex = 9;
    std::vector<std::string> files;
    ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, *store.GetCurrent(), files, *store.GetCurrentOptions()));
    EXPECT_EQ(Combo(IDC_FORMAT)->currentIndex(), -1);
    m_dlg->AddPaths({Image("a.bmp")});
    // This change is made only in the controls. Finding it in the stored record below shows that
    // closing reads the controls even while Convert refuses them.
    Check(IDC_KEEP_DATE_TIME)->click();

    Convert();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, "No output format is selected. Choose one under \"Output Format:\".");
    EXPECT_TRUE(FocusIn(Combo(IDC_FORMAT)));

    m_dlg->close();
    EXPECT_FALSE(m_dlg->isVisible());
    // Closing also empties the store, so pointers taken from GetCurrent before must not be used
    // from here on.
    EXPECT_EQ(store.GetCurrent(), nullptr);
    const QByteArray stored = ReadStoredItem(0);
    // The size is checked before the copy below, which reads as many bytes as a record has.
    ASSERT_EQ(stored.size(), static_cast<int>(sizeof(ProjectConfig)));
    ProjectConfig record;
    std::memcpy(&record, stored.constData(), sizeof record);
    // With no row selected there is nothing to write over the index, so the record keeps its 9.
    EXPECT_EQ(record.formatIndex, 9);
    EXPECT_EQ(record.keepDateTime, 1);
    EXPECT_EQ(FieldText(record.outputFolder), DefaultOutputFolderItem());
}

// A folder the record's field cannot hold goes beside the record, its field left empty, and shows
// again as typed; only one longer than a path can be is refused, never cut.
TEST_F(DlgMainOptionsTest, AFolderTooLongForTheRecordGoesBesideItAndOneLongerThanAPathIsRefused)
{
    m_dlg->AddPaths({Image("a.bmp")});
    ProjectStore& store = ProjectStore::Instance();
    // The folder has 1 + 200 + 1 + 799 = 1001 characters: more than the record's field takes, but
    // still within the length allowed for a path.
    const std::string longFolder = "/" + std::string(200, 'f') + "/" + std::string(799, 'g');
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(longFolder));
    ASSERT_TRUE(m_dlg->ExchangeSettings(kControlsToRecord, *store.GetCurrent(), *store.GetCurrentFileList(), *store.GetCurrentOptions()));
    EXPECT_EQ(FieldText(store.GetCurrent()->outputFolder), "");
    EXPECT_EQ(store.GetCurrentOptions()->outputFolder, longFolder);
    // Other text is typed in between, so the long folder that shows again must have come from the
    // options and not from what was still in the box.
    TypeInto(Combo(IDC_OUTPUT_PATH), "/elsewhere");
    ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, *store.GetCurrent(), *store.GetCurrentFileList(), *store.GetCurrentOptions()));
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText().toStdString(), longFolder);

    // The slash makes this one character longer than kMaxPathTextSize.
    const std::string tooLong = "/" + std::string(kMaxPathTextSize, 'f');
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(tooLong));
    Convert();
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text.toStdString(), "Output folder \"" + tooLong + "\" is too long.");
    EXPECT_TRUE(FocusIn(Combo(IDC_OUTPUT_PATH)));
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->lineEdit()->selectedText().toStdString(), tooLong);
    // The refused folder does not replace the one stored before.
    EXPECT_EQ(store.GetCurrentOptions()->outputFolder, longFolder);
}

// Save Setting goes on without a format (the file keeps the one the record names) and with a
// pattern too long for the record (kept in the file's block), but not with one longer than a path
// can be, since the file would not hold what the box shows.
TEST_F(DlgMainOptionsTest, SaveSettingKeepsALongPatternBesideTheRecordAndRefusesOneLongerThanAPath)
{
    // This pattern has 2 + 298 = 300 characters, too many for the record's field but not for a
    // path.
    const std::string longPattern = "p#" + std::string(298, 'p');
    const std::string tooLong = "p#" + std::string(kMaxPathTextSize, 'p');
    const struct {
        std::string pattern;
        bool saved;
        std::string recordPattern;  // what the record itself holds
    } cases[] = {{"kept_#", true, "kept_#"}, {longPattern, true, ""}, {tooLong, false, ""}};
    ProjectStore& store = ProjectStore::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.substr(0, 10));
        ProjectConfig& record = *store.GetCurrent();
        // Index 9 leaves the format box without a selection. The record is shown again in each
        // round, so every case starts from that state.
        record.formatIndex = 9;
        record.rename = 1;
        ASSERT_TRUE(m_dlg->ExchangeSettings(kRecordToControls, record, *store.GetCurrentFileList(), *store.GetCurrentOptions()));
        TypeInto(Combo(IDC_RENAME), QString::fromStdString(c.pattern));
        const std::string file = m_dir.Path("set");
        // The file of the round before is removed, so what is read below was written in this
        // round. Removing a file that is not there is no error. The dialog is given "set", and the
        // ending ".opf" is added on saving.
        std::filesystem::remove(file + ".opf");
        // A refusal opens no file dialog; one left waiting would catch a later test's.
        if (c.saved)
            WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.selectFile(QString::fromStdString(file)); });
        m_messages.shown.clear();
        QTest::mouseClick(Item<QPushButton>(IDC_SAVE_SETTING), Qt::LeftButton);
        if (c.saved) {
            EXPECT_TRUE(m_messages.shown.empty());
            ProjectConfig written = DefaultProjectConfig();
            OutputOptions options;
            ASSERT_TRUE(ReadSettingsFile(written, options, file + ".opf"));
            EXPECT_EQ(written.formatIndex, 9);
            // For the long pattern the record's field is empty, and RenamePatternOf still returns
            // the whole text with the help of the options. The short one stands in the record
            // itself.
            EXPECT_EQ(FieldText(written.renamePattern), c.recordPattern);
            EXPECT_EQ(RenamePatternOf(written, options), c.pattern);
        } else {
            ASSERT_EQ(m_messages.shown.size(), 1u);
            EXPECT_EQ(m_messages.shown[0].text.toStdString(), "Rename format \"" + tooLong + "\" is too long.");
            EXPECT_TRUE(FocusIn(Combo(IDC_RENAME)));
        }
    }
}

TEST_F(DlgMainOptionsTest, EnterAndEscapeDoNothingAnywhere)
{
    QWidget* pixelsEdit = DlgItem(Page("CDlgResizePixels"), 1027);
    // The targets include the dialog, a button, edits on the dialog and on a page, the spinner and
    // the list, since each could handle these keys itself or pass them on to the dialog.
    for (QWidget* target : {static_cast<QWidget*>(m_dlg.get()), Item(IDC_CONVERT), Item(IDC_SEQUENCE),
                            Item(IDC_SEQUENCE_SPIN), static_cast<QWidget*>(Combo(IDC_OUTPUT_PATH)->lineEdit()),
                            pixelsEdit, Item(IDC_LIST_FILES)})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    EXPECT_TRUE(m_dlg->isVisible());
    EXPECT_TRUE(m_messages.shown.empty());  // Convert with no files would have said so
}

TEST_F(DlgMainOptionsTest, AboutHelpAndBrowseOpenTheirDialogs)
{
    // With Qt::ActionsContextMenu the context menu is built from the window's own actions, so this
    // list is the whole menu.
    const QList<QAction*> actions = m_dlg->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "&About tarn-eko Kestrova...");
    EXPECT_EQ(m_dlg->contextMenuPolicy(), Qt::ActionsContextMenu);

    const struct {
        std::function<void()> open;
        const char* className;
    } cases[] = {
        {[&] { actions[0]->trigger(); }, "CDlgAbout"},
        {[&] { QTest::mouseClick(Item<QPushButton>(IDC_ABOUT), Qt::LeftButton); }, "CDlgAbout"},
        {[&] { QTest::mouseClick(Item<QPushButton>(IDC_RENAME_HELP), Qt::LeftButton); }, "CDlgRenameFmt"},
    };
    for (const auto& c : cases) {
        QString opened;
        // The handler notes which dialog came up and closes it, so that the call that opened it
        // can return. It writes to a local of this round, so it has to run before the round ends.
        WhenModalAppears<QDialog>([&](QDialog& dialog) {
            opened = QString::fromUtf8(dialog.metaObject()->className());
            dialog.close();
        });
        // The help button must be on view to take a click, so renaming is switched on and the
        // button shown before each case, although only the last one needs it.
        Check(IDC_RENAME_CHECK)->setChecked(true);
        Item(IDC_RENAME_HELP)->show();
        c.open();
        EXPECT_EQ(opened, c.className);
    }

    QString title;
    WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.setDirectory(QString::fromStdString(m_dir.Path())); },
                          [&](QFileDialog& dialog) { title = dialog.windowTitle(); });
    QTest::mouseClick(Item<QPushButton>(IDC_BROWSE), Qt::LeftButton);
    EXPECT_EQ(title, "Select Output Folder:");
    // The chosen folder goes into the box as its text and also to the top of the history.
    EXPECT_EQ(Combo(IDC_OUTPUT_PATH)->currentText().toStdString(), m_dir.Path());
    EXPECT_EQ(Items(Combo(IDC_OUTPUT_PATH)).front(), m_dir.Path());
}

// The folder browser opens at the folder the box names; when the box names none that exists, at the
// folder chosen last.
TEST_F(DlgMainOptionsTest, BrowseStartsAtTheFolderInTheBox)
{
    const std::string chosen = m_dir.Path("chosen");
    const std::string typed = m_dir.Path("typed");
    std::filesystem::create_directories(chosen);
    std::filesystem::create_directories(typed);
    // Returns the folder the dialog opened at, not the one chosen. The second callback looks at
    // the dialog before the first one moves it; otherwise the check below would find `chosen` in
    // place of `typed`.
    const auto browse = [&](const std::string& choose) {
        QString opened;
        WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.setDirectory(QString::fromStdString(choose)); },
                              [&](QFileDialog& dialog) { opened = dialog.directory().absolutePath(); });
        QTest::mouseClick(Item<QPushButton>(IDC_BROWSE), Qt::LeftButton);
        return opened.toStdString();
    };
    TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromStdString(typed));
    EXPECT_EQ(browse(chosen), typed);
    // A folder that does not exist, a relative one and an empty box all fall back to `chosen`, the
    // folder that the call before picked. Each call picks it again, so it remains the last choice
    // for the next round.
    for (const char* missing : {"/no/such/folder", "relative/out", ""}) {
        TypeInto(Combo(IDC_OUTPUT_PATH), QString::fromUtf8(missing));
        EXPECT_EQ(browse(chosen), chosen) << missing;
    }
}

TEST_F(DlgMainOptionsTest, SaveAndLoadSettingGoThroughTheRecord)
{
    m_dlg->AddPaths({Image("a.bmp")});
    auto* shown = Item<CWndImgPreview>(IDC_PREVIEW);
    // Decoding goes on after the file has been added, so the test waits for it, for at most 120
    // seconds, before looking at the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsDecoding(); }, 120'000));
    // The middle of the pane must not be panel gray yet, or finding gray there at the end would
    // prove nothing.
    ASSERT_NE(shown->grab().toImage().pixelColor(shown->width() / 2, shown->height() / 2), QColor::fromRgb(kPanelGray));
    TypeInto(DlgItem<QLineEdit>(Page("CDlgResizePixels"), 1027), "321");
    WhenFileDialogAppears([&](QFileDialog& dialog) { dialog.selectFile(QString::fromStdString(m_dir.Path("set"))); });
    QTest::mouseClick(Item<QPushButton>(IDC_SAVE_SETTING), Qt::LeftButton);
    const std::string saved = ReadFileBytes(m_dir.Path("set.opf"));
    // With no choices outside the record the file is exactly the record's bytes, which is why it
    // can be copied straight into one.
    ASSERT_EQ(saved.size(), sizeof(ProjectConfig));
    ProjectConfig record;
    std::memcpy(&record, saved.data(), sizeof record);
    EXPECT_EQ(record.newWidth, 321);

    // Loading puts the file's values into the controls and leaves the list alone.
    record.newWidth = 77;
    // Together with the new width and pattern, preview off gives three values that differ from
    // what the controls show, so each change seen after loading comes from this file.
    record.preview = 0;
    SetFieldText(record.renamePattern, "loaded_#");
    // The record's bytes alone make a settings file that can be loaded, without any block of
    // options after them.
    ASSERT_TRUE(WriteFileBytes(m_dir.Path("other.opf"), std::string(reinterpret_cast<const char*>(&record), sizeof record)));
    WhenFileDialogAppears(
        [&](QFileDialog& dialog) { dialog.selectFile(QString::fromStdString(m_dir.Path("other.opf"))); });
    QTest::mouseClick(Item<QPushButton>(IDC_LOAD_SETTING), Qt::LeftButton);
    EXPECT_EQ(DlgItem<QLineEdit>(Page("CDlgResizePixels"), 1027)->text(), "77");
    EXPECT_EQ(Combo(IDC_RENAME)->currentText(), "loaded_#");
    EXPECT_EQ(m_dlg->Entries().Count(), 1u);
    // The Preview box came off with the file, and the pane follows it.
    EXPECT_FALSE(Check(IDC_PREVIEW_CHECK)->isChecked());
    QWidget* pane = Item(IDC_PREVIEW);
    // The picture seen here before has given way to plain panel gray, although its file is still
    // in the list.
    EXPECT_EQ(pane->grab().toImage().pixelColor(pane->width() / 2, pane->height() / 2), QColor::fromRgb(kPanelGray));
    EXPECT_TRUE(m_messages.shown.empty());
}

}  // namespace

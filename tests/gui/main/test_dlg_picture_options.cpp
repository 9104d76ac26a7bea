#include "gui/main/dlg_picture_options.h"

#include <functional>
#include <memory>
#include <set>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/resources/string_table.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "gui/platform/dialog_builder.h"
#include "support/options_dialog_test.h"

namespace {

OutputOptions AllSet()
{
    OutputOptions options;
    options.boxMode = BoxMode::Pad;
    options.fillAnchor = Anchor::SouthWest;
    options.padColour = "#336699";
    options.cropRatio = {3, 2, Anchor::North};
    options.cropMargins = {5, 0, 5, 0, true};
    options.rotate = 180;
    options.flip = true;
    options.turnToBox = true;
    options.filter = ScalingFilter::Point;
    options.sharpen = Sharpen::Strong;
    return options;
}

constexpr int kControls[] = {IDC_PICTURE_BOX_MODE, IDC_PICTURE_ANCHOR,  IDC_PICTURE_PAD_COLOUR,  IDC_PICTURE_CROP_RATIO,
                             IDC_PICTURE_CROP_MARGINS, IDC_PICTURE_ROTATE, IDC_PICTURE_FLIP, IDC_PICTURE_FLOP,
                             IDC_PICTURE_TURN_TO_BOX, IDC_PICTURE_FILTER, IDC_PICTURE_SHARPEN};

class DlgPictureOptionsTest : public OptionsDialogTest<CDlgPictureOptions> {};

// What OK writes: the options as shown when nothing is touched, and each control's choice.
TEST_F(DlgPictureOptionsTest, OkWritesTheControls)
{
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
             Item<QComboBox>(IDC_PICTURE_CROP_RATIO)->setCurrentText("16:9");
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
             Type(IDC_PICTURE_CROP_RATIO, "");
             Type(IDC_PICTURE_CROP_MARGINS, "");
             Pick(IDC_PICTURE_ROTATE, "0");
             Click(IDC_PICTURE_FLIP);
             Click(IDC_PICTURE_TURN_TO_BOX);
             Pick(IDC_PICTURE_FILTER, "default");
             Pick(IDC_PICTURE_SHARPEN, "off");
         },
         OutputOptions()},
    };
    for (const auto& c : cases) {
        Open(c.shown);
        c.act();
        Click(kOkButtonId);
        EXPECT_EQ(m_dlg->result(), QDialog::Accepted) << c.what;
        EXPECT_TRUE(m_options == c.written) << c.what;
        EXPECT_TRUE(m_messages.shown.empty()) << c.what;
    }
}

// A typed ratio, margins or colour the options cannot take says what the field takes, puts the
// focus on it with its text selected and writes nothing; Cancel leaves the options as they were.
TEST_F(DlgPictureOptionsTest, TypedValuesAreCheckedAndCancelKeepsTheOptions)
{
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
        m_messages.shown.clear();
        Pick(IDC_PICTURE_SHARPEN, "off");  // read before the bad field, and not written either
        Type(c.field, c.bad);
        Click(kOkButtonId);
        ASSERT_EQ(m_messages.shown.size(), 1u) << c.bad;
        EXPECT_EQ(m_messages.shown[0].text, LoadString(c.message)) << c.bad;
        EXPECT_TRUE(m_dlg->isVisible()) << c.bad;
        EXPECT_EQ(m_dlg->focusWidget(), Item(c.field)) << c.bad;  // a typed list passes it to its field
        EXPECT_EQ(Field(c.field)->selectedText(), c.bad);
        EXPECT_TRUE(m_options == AllSet()) << c.bad;
    }
    Open(AllSet());
    Pick(IDC_PICTURE_BOX_MODE, "fit");
    Click(IDC_PICTURE_FLIP);
    Click(IDC_PICTURE_CANCEL);
    EXPECT_EQ(m_dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(m_options == AllSet());
}

// Tab reaches every control from the first, and the keyboard alone changes a list.
TEST_F(DlgPictureOptionsTest, EveryControlIsReachedByTheKeyboard)
{
    Open(OutputOptions());
    QApplication::setActiveWindow(m_dlg.get());
    Item(IDC_PICTURE_BOX_MODE)->setFocus();
    std::set<int> reached;
    for (int i = 0; i < 2 * static_cast<int>(std::size(kControls)) + 4; ++i) {
        for (const int id : kControls)
            if (QWidget* focus = m_dlg->focusWidget(); focus == Item(id) || focus->parentWidget() == Item(id))
                reached.insert(id);
        QTest::keyClick(m_dlg->focusWidget(), Qt::Key_Tab);
    }
    for (const int id : kControls)
        EXPECT_TRUE(reached.count(id)) << id;

    Item(IDC_PICTURE_SHARPEN)->setFocus();
    QTest::keyClick(Item(IDC_PICTURE_SHARPEN), Qt::Key_Down);
    QTest::keyClick(Item(IDC_PICTURE_SHARPEN), Qt::Key_Return);  // OK
    EXPECT_EQ(m_options.sharpen, Sharpen::Light);
}

}  // namespace

/*
 * Checks how the three resize pages carry numbers between their controls and a ProjectConfig, and
 * how their spin arrows and keys behave. The fixture builds the pages under one parent dialog;
 * tests put texts into edits or values into a record, pass it through the pages in one direction
 * and compare what arrives. The direction decides which side is overwritten, so the source side
 * has to be set up first. The spinner tests click arrows or send keys and read the edit's text,
 * and the last test counts clicks of the parent's default button.
 */
#include <cstring>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/record/project_config.h"
#include "gui/platform/dialog_builder.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/resize_page_ids.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "core/options/exchange_direction.h"
#include "gui/main/up_down_control.h"

namespace {

// The three pages as the main dialog holds them: children of one parent, with the parent's
// default button standing ready to catch a stray Enter.
class ResizePagesTest : public ::testing::Test {
protected:
    ResizePagesTest()
    {
        m_parent.resize(700, 200);
        m_default = new QPushButton(QStringLiteral("Convert"), &m_parent);
        m_default->setDefault(true);
        QObject::connect(m_default, &QPushButton::clicked, [this] { ++m_defaultClicks; });
    }

    // Passes one record through the pages in turn, so what one page writes must survive the other
    // two. The checks are EXPECTs: a page that returns false does not keep the later ones from
    // running.
    void ExchangeAll(ProjectConfig& config, int direction)
    {
        EXPECT_TRUE(m_pixels->ExchangeSettings(config, direction));
        EXPECT_TRUE(m_percent->ExchangeSettings(config, direction));
        EXPECT_TRUE(m_side->ExchangeSettings(config, direction));
    }

    QLineEdit* Edit(QWidget* page, int id) { return DlgItem<QLineEdit>(page, id); }

    // Has to stay ahead of the pages: their initialisers below take its address and run in order
    // of declaration, before the constructor's body. It owns the pages and the button as Qt
    // children and deletes them, hence the plain pointers without a delete.
    QDialog m_parent;
    QPushButton* m_default;
    int m_defaultClicks = 0;
    CDlgResizePixels* m_pixels = new CDlgResizePixels(&m_parent);
    CDlgResizePercent* m_percent = new CDlgResizePercent(&m_parent);
    CDlgResizeSide* m_side = new CDlgResizeSide(&m_parent);
};

TEST_F(ResizePagesTest, PagesStartHiddenAsGrayChildrenWithTheirFirstTexts)
{
    for (QWidget* page : std::initializer_list<QWidget*>{m_pixels, m_percent, m_side}) {
        EXPECT_FALSE(page->isWindow());
        EXPECT_TRUE(page->isHidden());
        // The numbers fit 1.5 pixels to a horizontal unit and 1.625 to a vertical one: 393 gives
        // 589.5, rounded up to 590, and 32 gives 52.
        EXPECT_EQ(page->size(), QSize(590, 52));  // 393 x 32 dialog units
        EXPECT_EQ(page->palette().color(QPalette::Window), QColor::fromRgb(kPanelGray));
    }
    // The edits are painted on the panel gray as well.
    EXPECT_EQ(Edit(m_percent, IDC_PERCENT_SCALE)->palette().color(QPalette::Base), QColor::fromRgb(kPanelGray));
    EXPECT_EQ(Edit(m_pixels, IDC_PIXELS_WIDTH)->text(), "640");
    EXPECT_EQ(Edit(m_pixels, IDC_PIXELS_HEIGHT)->text(), "480");
    // The first texts need not be those of the default record: this edit starts at 0 and reads 640
    // once that record has been exchanged.
    EXPECT_EQ(Edit(m_side, IDC_SIDE_PIXELS)->text(), "0");
    auto* sides = DlgItem<QComboBox>(m_side, IDC_SIDE_CHOICE);
    ASSERT_EQ(sides->count(), 4);
    EXPECT_EQ(sides->itemText(0), "Width");
    EXPECT_EQ(sides->itemText(3), "Short Side");
    EXPECT_EQ(sides->currentIndex(), 0);
    EXPECT_FALSE(sides->isEditable());
}

TEST_F(ResizePagesTest, DefaultRecordRoundTripsThroughThePages)
{
    ProjectConfig config = DefaultProjectConfig();
    ExchangeAll(config, kRecordToControls);
    EXPECT_EQ(Edit(m_pixels, IDC_PIXELS_WIDTH)->text(), "640");
    EXPECT_EQ(Edit(m_pixels, IDC_PIXELS_HEIGHT)->text(), "480");
    EXPECT_EQ(Edit(m_percent, IDC_PERCENT_SCALE)->text(), "0.50");
    EXPECT_EQ(Edit(m_side, IDC_SIDE_PIXELS)->text(), "640");
    EXPECT_FALSE(DlgItem<QCheckBox>(m_pixels, IDC_PIXELS_LONG_SIDES)->isChecked());
    EXPECT_TRUE(DlgItem<QCheckBox>(m_pixels, IDC_PIXELS_KEEP_ASPECT)->isChecked());
    EXPECT_TRUE(DlgItem<QCheckBox>(m_pixels, IDC_PIXELS_NO_ENLARGE)->isChecked());

    // Every field the pages own starts different, so each must be written back.
    ProjectConfig back = DefaultProjectConfig();
    back.newWidth = 1;
    back.newHeight = 2;
    back.matchLongSides = 1;
    back.keepAspect = 0;
    back.noEnlarge = 0;
    back.scale = 7.0f;
    back.side = ShortSide;
    back.sidePixels = 3;
    ExchangeAll(back, kControlsToRecord);
    // Compares every byte, so a page that changed a field it does not own would fail here too;
    // such fields match because both records began as the default one. The scale comes back
    // exactly because 0.5 loses nothing as "0.50".
    EXPECT_EQ(std::memcmp(&back, &config, sizeof config), 0);
}

TEST_F(ResizePagesTest, TypedTextsAreStoredByTheNumberRules)
{
    using Field = std::function<double(const ProjectConfig&)>;
    // A number is read from the start of the text up to the first character that cannot belong to
    // it: "12abc" gives 12, and a comma ends it, so "1,000" and "1,5" both give 1. Leading spaces
    // are skipped, leading zeros do not mean octal ("0042px" is 42), and a text without a number
    // stores 0. The spinner's lower limit is not applied to typed text: " -3" is stored as -3.
    const struct {
        QWidget* page;
        int id;
        const char* text;
        Field field;
        // For the scale this is the float widened to double, as the field itself is; a plain 0.004
        // would differ from 0.004f in the exact comparison below.
        double stored;
    } cases[] = {
        {m_pixels, IDC_PIXELS_WIDTH, "12abc", [](const ProjectConfig& c) { return c.newWidth; }, 12},
        {m_pixels, IDC_PIXELS_WIDTH, "abc", [](const ProjectConfig& c) { return c.newWidth; }, 0},
        {m_pixels, IDC_PIXELS_HEIGHT, " -3", [](const ProjectConfig& c) { return c.newHeight; }, -3},
        {m_pixels, IDC_PIXELS_HEIGHT, "1,000", [](const ProjectConfig& c) { return c.newHeight; }, 1},
        {m_percent, IDC_PERCENT_SCALE, "1,5", [](const ProjectConfig& c) { return c.scale; }, 1},
        {m_percent, IDC_PERCENT_SCALE, "0.004", [](const ProjectConfig& c) { return c.scale; }, 0.004f},
        {m_percent, IDC_PERCENT_SCALE, "", [](const ProjectConfig& c) { return c.scale; }, 0},
        {m_side, IDC_SIDE_PIXELS, "0042px", [](const ProjectConfig& c) { return c.sidePixels; }, 42},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so a field left unwritten shows its default: "abc" must
        // turn the width from 640 into 0.
        ProjectConfig config = DefaultProjectConfig();
        Edit(c.page, c.id)->setText(QString::fromUtf8(c.text));
        ExchangeAll(config, kControlsToRecord);
        EXPECT_EQ(c.field(config), c.stored) << c.id << " \"" << c.text << '"';
    }
}

// Two decimals are a matter of display alone: typing 0.004 stores 0.004f, but a record that holds
// it is shown rounded, as 0.00.
TEST_F(ResizePagesTest, SmallScaleIsStoredButShownWithTwoDecimals)
{
    ProjectConfig config = DefaultProjectConfig();
    config.scale = 0.004f;
    ExchangeAll(config, kRecordToControls);
    EXPECT_EQ(Edit(m_percent, IDC_PERCENT_SCALE)->text(), "0.00");
}

TEST_F(ResizePagesTest, SideOutsideTheListLeavesNoSelection)
{
    auto* sides = DlgItem<QComboBox>(m_side, IDC_SIDE_CHOICE);
    // The list has four rows, 0 to 3, so -1 and 4 are the nearest values outside it at either end.
    for (const std::int32_t side : {-1, 4, 1000}) {
        ProjectConfig config = DefaultProjectConfig();
        config.side = side;
        ExchangeAll(config, kRecordToControls);
        EXPECT_EQ(sides->currentIndex(), -1) << side;
        // Overwritten so that the -1 checked below must come from the page and not be left over
        // from the record, which matters most in the round for -1. The original 4 or 1000 is not
        // kept: no selection is stored as -1.
        config.side = Width;
        ExchangeAll(config, kControlsToRecord);
        EXPECT_EQ(config.side, -1) << side;
    }
    ProjectConfig config = DefaultProjectConfig();
    config.side = LongSide;
    ExchangeAll(config, kRecordToControls);
    EXPECT_EQ(sides->currentText(), "Long Side");
}

TEST_F(ResizePagesTest, IntegerSpinnersHaveTheirRangesAndWrapOnlyForHeight)
{
    const struct {
        QWidget* page;
        int id;
        int buddy;
        bool wrap;
    } spinners[] = {
        {m_pixels, IDC_PIXELS_WIDTH_SPIN, IDC_PIXELS_WIDTH, false},
        {m_pixels, IDC_PIXELS_HEIGHT_SPIN, IDC_PIXELS_HEIGHT, true},
        {m_side, IDC_SIDE_PIXELS_SPIN, IDC_SIDE_PIXELS, false},
    };
    m_parent.show();
    for (const auto& s : spinners) {
        auto* spin = DlgItem<UpDownControl>(s.page, s.id);
        ASSERT_TRUE(spin) << s.id;
        QLineEdit* edit = Edit(s.page, s.buddy);
        EXPECT_EQ(spin->Buddy(), edit);
        EXPECT_EQ(spin->Lower(), 1);
        EXPECT_EQ(spin->Upper(), 999999999);
        // Aligned right: the arrows sit against the edit's right edge.
        EXPECT_EQ(spin->geometry().left(), edit->geometry().right() + 1) << s.id;
        EXPECT_EQ(spin->geometry().top(), edit->geometry().top()) << s.id;

        // One step beyond either limit: height goes round, from 999999999 to 1 and from 1 to
        // 999999999, while the width and the side's pixels stay where they are.
        edit->setText(QStringLiteral("999999999"));
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(edit->text(), s.wrap ? "1" : "999999999") << s.id;
        edit->setText(QStringLiteral("1"));
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(edit->text(), s.wrap ? "999999999" : "1") << s.id;
        // Past a thousand the number is written without separators, so it reads back whole.
        edit->setText(QStringLiteral("999"));
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->text(), "1000") << s.id;
    }
    // Each edit was left at "1000" by the loop. Had the spinner written "1,000", reading would
    // stop at the comma and store 1.
    ProjectConfig config = DefaultProjectConfig();
    ExchangeAll(config, kControlsToRecord);
    EXPECT_EQ(config.newWidth, 1000);
    EXPECT_EQ(config.newHeight, 1000);
    EXPECT_EQ(config.sidePixels, 1000);
}

TEST_F(ResizePagesTest, PercentArrowsStepTheScaleText)
{
    auto* spin = DlgItem<UpDownControl>(m_percent, IDC_PERCENT_SPIN);
    ASSERT_TRUE(spin);
    QLineEdit* edit = Edit(m_percent, IDC_PERCENT_SCALE);
    EXPECT_EQ(spin->Buddy(), edit);
    m_parent.show();
    m_percent->show();
    // A step is 1 and the result is held between 0.01 and 99999, written with two decimals: 0.50
    // down would be -0.50 and becomes 0.01, 99998.7 up would be 99999.70 and becomes 99999.00.
    // Text without a number counts as 0, so "abc" goes up to 1.00, but an empty edit is left
    // empty.
    const struct {
        const char* text;
        QToolButton* button;
        const char* result;
    } cases[] = {
        {"0.50", spin->UpButton(), "1.50"},
        {"0.50", spin->DownButton(), "0.01"},
        {"0.01", spin->DownButton(), "0.01"},
        {"abc", spin->UpButton(), "1.00"},
        {"99998.7", spin->UpButton(), "99999.00"},
        {"", spin->UpButton(), ""},
    };
    for (const auto& c : cases) {
        edit->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(edit->text(), c.result) << '"' << c.text << '"';
    }
    edit->setText(QStringLiteral("2.25"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "1.25");
}

// A QDialog normally clicks its default button on Enter and closes on Escape. A page sits inside
// such a dialog, so a key it let through could start the parent's action or hide the page or the
// parent.
TEST_F(ResizePagesTest, EnterAndEscapeInAPageDoNothing)
{
    m_parent.show();
    const struct {
        QWidget* page;
        int focusId;
    } targets[] = {{m_pixels, IDC_PIXELS_WIDTH}, {m_pixels, IDC_PIXELS_KEEP_ASPECT}, {m_percent, IDC_PERCENT_SCALE}, {m_side, IDC_SIDE_PIXELS}, {m_side, IDC_SIDE_CHOICE}};
    for (const auto& t : targets) {
        t.page->show();
        QWidget* control = DlgItem(t.page, t.focusId);
        control->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            // Each key goes to the focused control and then to the page itself, as either could
            // pass it on. Five targets, three keys and two receivers make 30 key clicks, none of
            // which may reach the default button.
            QTest::keyClick(control, key);
            QTest::keyClick(t.page, key);
        }
        EXPECT_TRUE(t.page->isVisible()) << t.focusId;
        EXPECT_TRUE(m_parent.isVisible());
        t.page->hide();
    }
    EXPECT_EQ(m_defaultClicks, 0);
}

}  // namespace

#include "gui/platform/panel_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"

namespace {

enum : int { kEdit = 1001, kLabel = 1002, kButton = 1003 };

const DialogItem kItems[] = {
    {kEdit, ControlKind::Edit, "", 7, 7, 100, 12, kTabStop},
    {kLabel, ControlKind::Static, "Right text", 7, 25, 100, 8, kAlignRight},
    {kButton, ControlKind::PushButton, "OK", 120, 40, 50, 14, kTabStop | kDefault},
};
const DialogTemplate kTemplate{9999, "Sample", 200, 60, kItems};

TEST(DialogBuilderTest, ControlsSitAtTheirDialogUnitPlaces)
{
    PanelDialog dialog(kTemplate);
    EXPECT_EQ(dialog.windowTitle(), "Sample");
    EXPECT_EQ(dialog.size(), QSize(300, 98));  // 200 x 60 units at 1.5 x 1.625 px
    auto* label = DlgItem<QLabel>(&dialog, kLabel);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->geometry(), QRect(11, 41, 150, 13));
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    auto* button = DlgItem<QPushButton>(&dialog, kButton);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->geometry(), QRect(180, 65, 75, 23));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor::fromRgb(kPanelGray));
}

TEST(PanelDialogTest, EnterAndEscapeDoNothingWhenSwallowed)
{
    PanelDialog dialog(kTemplate);
    bool clicked = false;
    QObject::connect(DlgItem<QPushButton>(&dialog, kButton), &QPushButton::clicked, [&] { clicked = true; });
    dialog.show();
    auto* edit = DlgItem<QLineEdit>(&dialog, kEdit);
    edit->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(edit, key);
        QTest::keyClick(&dialog, key);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(clicked);
    EXPECT_EQ(dialog.result(), 0);
}

TEST(PanelDialogTest, EscapeRejectsWhenNotSwallowed)
{
    PanelDialog dialog(kTemplate, nullptr, false);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Controls placed after the template was built (a list, a preview pane, a spinner, a page and
// their own parts) get the same treatment. A push button in a dialog takes Enter as a click unless
// told otherwise (the template's buttons are), so it shows whether the keys reached it.
TEST(PanelDialogTest, EnterAndEscapeDoNothingOnControlsAddedLater)
{
    PanelDialog dialog(kTemplate);
    auto* direct = new QPushButton(QStringLiteral("direct"), &dialog);
    auto* holder = new QWidget(&dialog);
    auto* nested = new QPushButton(QStringLiteral("nested"), holder);
    auto* movedIn = new QWidget;
    auto* carried = new QPushButton(QStringLiteral("carried"), movedIn);
    movedIn->setParent(&dialog);
    dialog.show();
    for (QPushButton* button : {direct, nested, carried}) {
        bool clicked = false;
        QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
        button->show();
        button->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(button, key);
        EXPECT_FALSE(clicked) << button->text().toStdString();
        EXPECT_TRUE(dialog.isVisible()) << button->text().toStdString();
    }
}

// A dialog opened over one that swallows the keys is a child of it, yet keeps its own keys.
TEST(PanelDialogTest, ADialogOpenedOverItStillClosesOnEscape)
{
    PanelDialog dialog(kTemplate);
    dialog.show();
    PanelDialog over(kTemplate, &dialog, false);
    over.show();
    QTest::keyClick(DlgItem(&over, 1001), Qt::Key_Escape);
    EXPECT_FALSE(over.isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace

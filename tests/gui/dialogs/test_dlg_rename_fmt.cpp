#include "gui/dialogs/dlg_rename_fmt.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"
#include "core/resources/string_table.h"

namespace {

constexpr int kHelpId = 1065;

QTextEdit* HelpEdit(const CDlgRenameFmt& dialog)
{
    return DlgItem<QTextEdit>(&dialog, kHelpId);
}

TEST(DlgRenameFmtTest, ShowsTheRenameHelpLineByLine)
{
    CDlgRenameFmt dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Information"));
    QTextEdit* edit = HelpEdit(dialog);
    ASSERT_TRUE(edit);
    const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
    // The photo tokens follow the classic text after an empty line.
    const QStringList expected =
        (LoadString(IDS_RENAME_HELP) + QStringLiteral("\r\n") + LoadString(IDS_RENAME_HELP_PHOTO)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines.value(0), QStringLiteral("# - One digit of the sequential number"));
    EXPECT_EQ(lines.value(15), QStringLiteral("$F - Original folder name, wherever the image goes"));
    EXPECT_EQ(lines.value(16), QStringLiteral("$CY - Year the photo was taken"));
    EXPECT_FALSE(lines.join(QString()).contains(QLatin1Char('\r')));
}

TEST(DlgRenameFmtTest, EditCannotBeChangedByTyping)
{
    CDlgRenameFmt dialog;
    dialog.show();
    QTextEdit* edit = HelpEdit(dialog);
    const QString before = edit->toPlainText();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // Delete and Backspace are tried besides the letters because they would change the text
    // without inserting anything.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->toPlainText(), before);
    EXPECT_TRUE(dialog.isVisible());
}

// The longest example is wider than the edit: the lines scroll sideways instead of wrapping.
TEST(DlgRenameFmtTest, LongLinesScrollSideways)
{
    CDlgRenameFmt dialog;
    dialog.show();
    QTextEdit* edit = HelpEdit(dialog);
    EXPECT_EQ(edit->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);
    // More lines than the box is high: the last ones are reached by scrolling down.
    EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
}

TEST(DlgRenameFmtTest, EnterClosesItEvenFromTheEdit)
{
    // A fresh dialog for each round, since Enter closes it: first the key goes to the dialog
    // itself, then to the edit, which could otherwise take Enter as text input.
    for (const bool fromEdit : {false, true}) {
        CDlgRenameFmt dialog;
        dialog.show();
        QWidget* target = fromEdit ? static_cast<QWidget*>(HelpEdit(dialog)) : &dialog;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "from edit " << fromEdit;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "from edit " << fromEdit;
    }
}

// Read-only, the edit shows the panel gray like the dialog: a spot right of the first line.
TEST(DlgRenameFmtTest, EditIsPaintedOnPanelGray)
{
    CDlgRenameFmt dialog;
    dialog.show();
    const QImage shot = HelpEdit(dialog)->viewport()->grab().toImage();
    ASSERT_GT(shot.width(), 20);
    // Ten pixels in from the right edge; the width check above keeps that column inside the image.
    EXPECT_EQ(shot.pixel(shot.width() - 10, 6), 0xFFBDBDBD);
}

}  // namespace

/*
 * Checks how the dialog base class treats Enter, Escape and OK, depending on the flag given as its
 * last constructor argument. With true the page ignores both keys and stays open; with false it
 * ends like an ordinary dialog. Both kinds are built from one small template holding an edit and a
 * default OK button.
 */
#include "gui/dialogs/my_dlg_base.h"

#include <functional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"

namespace {

constexpr int kEditId = 1000;

// A page-sized layout with an edit and an OK button, as the resize pages have.
constexpr DialogItem kItems[] = {
    {kEditId, ControlKind::Edit, "12", 7, 7, 60, 12, kTabStop},
    {kOkButtonId, ControlKind::PushButton, "OK", 70, 7, 50, 14, kDefault | kTabStop},
};
const DialogTemplate kPage{9000, "Page", 130, 30, kItems};

TEST(MyDlgBaseTest, FilteredPageIgnoresEnterAndEscape)
{
    CMyDlgBase page(kPage, nullptr, true);
    page.show();
    auto* edit = DlgItem<QLineEdit>(&page, kEditId);
    edit->setFocus();
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(&page)}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(page.isVisible()) << key;
            // A new QDialog's result is already Rejected, so this line catches an Enter that
            // accepted the page; an Escape that got through is caught by the visibility check.
            EXPECT_EQ(page.result(), QDialog::Rejected) << key;
        }
    }
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
}

TEST(MyDlgBaseTest, UnfilteredDialogEndsOnEnterEscapeAndOk)
{
    struct Case {
        const char* what;
        std::function<void(CMyDlgBase&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter", [](CMyDlgBase& d) { QTest::keyClick(DlgItem<QLineEdit>(&d, kEditId), Qt::Key_Return); }, QDialog::Accepted},
        {"Escape", [](CMyDlgBase& d) { QTest::keyClick(DlgItem<QLineEdit>(&d, kEditId), Qt::Key_Escape); }, QDialog::Rejected},
        {"OK", [](CMyDlgBase& d) { QTest::mouseClick(DlgItem<QPushButton>(&d, kOkButtonId), Qt::LeftButton); }, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        CMyDlgBase dialog(kPage, nullptr, false);
        // -1 is neither Accepted (1) nor Rejected (0), so the result compared below must have been
        // set by the action. Without it, the Escape case would match the initial 0.
        dialog.setResult(-1);
        dialog.show();
        c.act(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(dialog.result(), c.result) << c.what;
    }
}

TEST(MyDlgBaseTest, FieldsArePanelGray)
{
    CMyDlgBase page(kPage, nullptr, true);
    const QImage shot = DlgItem<QLineEdit>(&page, kEditId)->grab().toImage();
    // Near the right end at half height, away from the short text "12" at the left.
    EXPECT_EQ(shot.pixel(shot.width() - 4, shot.height() / 2), 0xFFBDBDBD);
}

}  // namespace

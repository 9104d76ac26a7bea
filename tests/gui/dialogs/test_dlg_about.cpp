/*
 * Drives the About dialog from outside and checks where its links stand, what they open, which
 * keys end it and which icon it carries. The fixture sets a hook for opened links before it shows
 * the dialog, so a simulated click ends as a string in a list the tests compare. Controls are
 * looked up by numeric id.
 */
#include "gui/dialogs/dlg_about.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "gui/controls/shell_open.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"

namespace {

constexpr int kWebId = 1048;
constexpr int kMailId = 1049;

class DlgAboutTest : public ::testing::Test {
protected:
    DlgAboutTest()
    {
        // The hook holds `this`, so it must not outlive the fixture: the destructor puts an empty
        // one in its place while `opened` still exists.
        SetShellOpenHook([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        dialog.show();
    }
    ~DlgAboutTest() override { SetShellOpenHook({}); }

    CHyperLink* Link(int id) { return DlgItem<CHyperLink>(&dialog, id); }

    CDlgAbout dialog;
    QStringList opened;
};

// The links stand where the template puts them and take their targets from their own texts.
TEST_F(DlgAboutTest, LinksTakeTheirTargetsFromTheirTexts)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About tarn-eko Kestrova"));
    ASSERT_TRUE(Link(kWebId));
    ASSERT_TRUE(Link(kMailId));
    EXPECT_EQ(Link(kWebId)->pos(), DialogUnitsToPixels(103, 56, 104, 8).topLeft());
    EXPECT_EQ(Link(kMailId)->pos(), DialogUnitsToPixels(103, 68, 104, 8).topLeft());
    EXPECT_EQ(Link(kWebId)->URL(), Link(kWebId)->text());
    EXPECT_EQ(Link(kMailId)->URL(), QStringLiteral("mailto:") + Link(kMailId)->text());
    EXPECT_TRUE(Link(kMailId)->text().contains(QLatin1Char('@')));
}

TEST_F(DlgAboutTest, ClickingTheLinksOpensTheirTargets)
{
    for (const int id : {kWebId, kMailId})
        QTest::mouseClick(Link(id), Qt::LeftButton, {}, QPoint(3, 3));
    // The whole list is compared, so a link that opened twice, or in the wrong order, fails too.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://kestrova.example"),
                                   QStringLiteral("mailto:help@kestrova.example")}));
    EXPECT_TRUE(dialog.isVisible());
}

// Resting on the mail link shows the whole target, "mailto:" included, after the tooltip's delay.
TEST_F(DlgAboutTest, MailLinkTooltipShowsTheFullTarget)
{
    CHyperLink* link = Link(kMailId);
    QCursor::setPos(link->mapToGlobal(QPoint(3, 3)));
    QTest::mouseMove(link, QPoint(3, 3));
    // The tip appears on a timer, so this keeps running the event loop and looking again until it
    // shows or the macro's time limit passes.
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("mailto:help@kestrova.example"));
}

TEST_F(DlgAboutTest, EnterAndEscapeEndIt)
{
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The same dialog is used again: its result has to change from Accepted to Rejected, so the
    // second check cannot pass on a leftover value.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DlgAboutTest, ShowsTheProgramIcon)
{
    const QLabel* icon = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            icon = label;
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(icon->pos(), DialogUnitsToPixels(7, 7, 20, 20).topLeft());
}

}  // namespace

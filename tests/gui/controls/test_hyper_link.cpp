/*
 * Drives a link control with mouse, paint and accessibility calls and checks its size, its text
 * colour and what it opens. The fixture puts a hook in place of the real shell call, so a followed
 * link only adds its address to a list and no browser starts. Colours are read back from a
 * rendered image of the control and not from its internal state. Painting also sets the control's
 * size, so the fixture paints once before a test begins and the tests paint again after changing
 * the text.
 */
#include "gui/controls/hyper_link.h"

#include <cstdlib>

#include <QAccessible>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/controls/shell_open.h"

namespace {

// The tests compare these exactly with drawn pixels, so they must equal the colours the control
// uses at rest, under the pointer and while pressed.
const QColor kLink(0, 0, 255);
const QColor kHover(255, 0, 0);
const QColor kActive(200, 0, 225);
const QString kTarget = QStringLiteral("https://kestrova.example.org");
// Full blocks fill their cell, so the text colour shows unblended.
const QString kSolidText = QStringLiteral("\u2588\u2588\u2588\u2588");

class HyperLinkTest : public ::testing::Test {
protected:
    HyperLinkTest()
    {
        // The hook captures this fixture, so it must not outlive it; the destructor takes it out
        // again before the members go.
        SetShellOpenHook([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        parent.resize(300, 120);
        // The parent widget owns the link and deletes it, so the fixture keeps a plain pointer.
        link = new CHyperLink(&parent);
        link->setText(kSolidText);
        // Larger than the text needs on purpose, so that a test can see the control shrink.
        link->setGeometry(40, 30, 200, 40);
        link->SetURL(kTarget);
        parent.show();
        link->grab();  // the first paint fits the control to its text
    }
    ~HyperLinkTest() override { SetShellOpenHook({}); }

    // The colour of the text pixels: those farthest from the panel gray.
    QColor TextColour()
    {
        // Grabbing renders the control anew, so the colour reflects the events sent so far.
        const QImage shot = link->grab().toImage();
        QRgb best = 0xFFBDBDBD;
        // Starting below zero lets the first pixel win even if it is plain gray, so a control
        // without visible text yields gray.
        int bestDistance = -1;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                // The panel gray is 189 in each channel. Pure blue is 189 + 189 + 66 = 444 away
                // from it, and the active colour 11 + 189 + 36 = 236.
                const int distance = std::abs(qRed(p) - 189) + std::abs(qGreen(p) - 189) + std::abs(qBlue(p) - 189);
                if (distance > bestDistance) {
                    bestDistance = distance;
                    best = p;
                }
            }
        }
        return QColor::fromRgb(best);
    }

    QPoint Inside() const { return QPoint(3, 3); }
    // Taken from the current size, since painting changes it; the point lies 20 pixels beyond both
    // the right and the bottom edge.
    QPoint Outside() const { return QPoint(link->width() + 20, link->height() + 20); }

    // Delivers a move with the given buttons held although the link saw no press, as when a drag
    // started elsewhere. The event is handled before sendEvent returns, so it can live on the
    // stack.
    void SendMove(QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(link->mapToGlobal(pos)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(link, &move);
    }

    QWidget parent;
    CHyperLink* link = nullptr;
    QStringList opened;
};

TEST(HyperLinkSizeTest, FitsTheTextWithAMargin)
{
    // The width gains 6 pixels in both cases. The flag is worth one pixel of height: 16 becomes 19
    // with it and 18 without.
    EXPECT_EQ(CHyperLink::SizeForText(QSize(100, 16), true), QSize(106, 19));
    EXPECT_EQ(CHyperLink::SizeForText(QSize(100, 16), false), QSize(106, 18));
}

// The control keeps its top-left corner and takes its text's size; a text of line feeds only is
// drawn as nothing and leaves one pixel less height.
TEST_F(HyperLinkTest, PaintFitsTheControlToItsText)
{
    EXPECT_EQ(link->pos(), QPoint(40, 30));
    EXPECT_LT(link->width(), 200);
    EXPECT_LT(link->height(), 40);
    const int textHeight = link->height();

    link->setText(QString());
    // The new text changes the size only when painted, so the grab must come before the size is
    // read.
    link->grab();
    EXPECT_EQ(link->pos(), QPoint(40, 30));
    // Empty text has no width, which leaves just the 6 pixels of margin.
    EXPECT_EQ(link->size(), QSize(6, textHeight - 1));

    link->setText(QStringLiteral("x\n"));
    link->grab();
    // A line feed at the end adds no second line, and the visible character brings back the pixel
    // that the empty text lost.
    EXPECT_EQ(link->height(), textHeight);
}

TEST_F(HyperLinkTest, ColoursFollowTheMouse)
{
    EXPECT_EQ(TextColour(), kLink);
    QTest::mouseMove(link, Inside());
    EXPECT_EQ(TextColour(), kHover);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(link, Qt::LeftButton, {}, Inside());
    EXPECT_EQ(TextColour(), kActive);
    QTest::mouseRelease(link, Qt::LeftButton, {}, Inside());
    // The pointer is still over the link after the release, so the colour falls back to hover and
    // not to the resting colour.
    EXPECT_EQ(TextColour(), kHover);
    EXPECT_EQ(opened, QStringList{kTarget});
}

TEST_F(HyperLinkTest, EnteringWithTheButtonDownShowsActiveAtOnce)
{
    SendMove(Inside(), Qt::LeftButton);
    EXPECT_EQ(TextColour(), kActive);
}

TEST_F(HyperLinkTest, ReleaseAwayFromThePressOpensNothing)
{
    QSignalSpy clicked(link, &CHyperLink::clicked);
    QTest::mouseMove(link, Inside());
    QTest::mousePress(link, Qt::LeftButton, {}, Inside());
    QTest::mouseMove(link, Outside());
    // The release still goes to the link, with a position outside it, as happens while a widget
    // holds the mouse after a press.
    QTest::mouseRelease(link, Qt::LeftButton, {}, Outside());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(TextColour(), kLink);
}

TEST_F(HyperLinkTest, ClickOpensTheTargetAndNotifies)
{
    // A spy counts only signals sent after it was made, so it has to exist before the click.
    QSignalSpy clicked(link, &CHyperLink::clicked);
    QTest::mouseClick(link, Qt::LeftButton, {}, Inside());
    EXPECT_EQ(opened, QStringList{kTarget});
    EXPECT_EQ(clicked.count(), 1);

    // Without a target a click still notifies.
    link->SetURL(std::nullopt);
    QTest::mouseClick(link, Qt::LeftButton, {}, Inside());
    // The one entry is from the first click; the second added none.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(clicked.count(), 2);
}

// A screen reader hears a link named by its text and can follow it as a click does.
TEST_F(HyperLinkTest, AssistiveToolsSeeALinkTheyCanFollow)
{
    QSignalSpy clicked(link, &CHyperLink::clicked);
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(link);
    ASSERT_TRUE(seen && seen->actionInterface());
    EXPECT_EQ(seen->role(), QAccessible::Link);
    EXPECT_EQ(seen->text(QAccessible::Name), kSolidText);
    EXPECT_EQ(seen->text(QAccessible::Description), kTarget);
    ASSERT_TRUE(seen->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, QStringList{kTarget});
    EXPECT_EQ(clicked.count(), 1);

    link->setEnabled(false);
    EXPECT_TRUE(seen->actionInterface()->actionNames().isEmpty());
    // A tool can ask for an action without looking at the list of names first, so a disabled link
    // must ignore the request itself.
    seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(HyperLinkTest, DoubleClickOpensTwice)
{
    QSignalSpy clicked(link, &CHyperLink::clicked);
    QSignalSpy doubleClicked(link, &CHyperLink::doubleClicked);
    // What the window system sends for a double click.
    QTest::mouseClick(link, Qt::LeftButton, {}, Inside());
    // Qt delivers the second press as a double-click event. The control has to treat it as a press
    // too, or the release that follows would not open the target a second time.
    QTest::mouseDClick(link, Qt::LeftButton, {}, Inside());
    QTest::mouseRelease(link, Qt::LeftButton, {}, Inside());
    EXPECT_EQ(opened, (QStringList{kTarget, kTarget}));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(HyperLinkTest, DisabledLinkDrawsInShadowAndIgnoresClicks)
{
    QSignalSpy clicked(link, &CHyperLink::clicked);
    link->setEnabled(false);
    // The active group is named because a disabled widget's palette answers from its disabled
    // group by default. Plain RGB values are compared since QColor equality also looks at how the
    // colour is stored.
    EXPECT_EQ(TextColour().rgb(), link->palette().color(QPalette::Active, QPalette::Dark).rgb());
    EXPECT_NE(TextColour(), kLink);
    QTest::mouseClick(link, Qt::LeftButton, {}, Inside());
    QTest::mouseDClick(link, Qt::LeftButton, {}, Inside());
    QTest::mouseRelease(link, Qt::LeftButton, {}, Inside());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(clicked.count(), 0);

    // The ignored clicks must leave no trace: once enabled, one click opens the target exactly
    // once.
    link->setEnabled(true);
    QTest::mouseClick(link, Qt::LeftButton, {}, Inside());
    EXPECT_EQ(opened, QStringList{kTarget});
}

}  // namespace

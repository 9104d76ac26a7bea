/*
 * Fits a dialog with an assumed window frame into a given screen area and checks the outcome.
 * FitToArea either returns false and changes nothing, or shrinks and moves the window and puts its
 * controls into a scroll area, whose inner widget FittedContent then returns. The tests cover an
 * area that is large enough, four that are too small, and a second fitting of the same window.
 * Sizes are compared with the frame included, since the area has to hold the frame too.
 */
#include "gui/platform/screen_fit.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_dialog.h"

namespace {

// 300 x 98 px, one control in each corner and a hidden one in the middle.
const DialogItem kItems[] = {
    {1001, ControlKind::Edit, "", 2, 2, 40, 12, kTabStop},
    {1002, ControlKind::PushButton, "Far", 150, 2, 45, 14, kTabStop},
    {1003, ControlKind::Static, "Hidden", 80, 25, 40, 8, kHidden},
    {1004, ControlKind::CheckBox, "Low", 2, 45, 40, 10, kTabStop},
    {1005, ControlKind::PushButton, "Last", 150, 44, 45, 14, kTabStop},
};
const DialogTemplate kTemplate{9998, "Fit", 200, 60, kItems};
constexpr int kIds[] = {1001, 1002, 1003, 1004, 1005};
const QMargins kFrame(3, 30, 3, 3);

// Where the window with the frame it was fitted for stands.
QRect FrameRect(const QWidget& window)
{
    // pos() is the corner of the frame while size() leaves the frame out, so only the size is
    // grown: 300 x 98 becomes 306 x 131.
    return QRect(window.pos(), window.size().grownBy(kFrame));
}

TEST(ScreenFitTest, AWindowThatFitsStaysAsItIs)
{
    // The first area is the exact fit, 300 + 3 + 3 by 98 + 30 + 3, so an edge that just touches
    // still counts as fitting. The second has room to spare but does not start at the origin, and
    // the window must not be moved into it.
    for (const QRect& available : {QRect(0, 0, 306, 131), QRect(50, 40, 1920, 1040)}) {
        PanelDialog dialog(kTemplate);
        const QSize size = dialog.size();
        const QPoint place = dialog.pos();
        EXPECT_FALSE(FitToArea(&dialog, available, kFrame)) << available.width();
        EXPECT_EQ(dialog.size(), size);
        EXPECT_EQ(dialog.pos(), place);
        EXPECT_FALSE(FittedContent(&dialog));
        EXPECT_FALSE(dialog.findChild<QScrollArea*>());
        for (const int id : kIds)
            EXPECT_EQ(DlgItem(&dialog, id)->parentWidget(), &dialog) << id;
    }
}

struct SmallArea {
    const char* name;
    QRect available;
    bool vertical;    // scroll bars expected
    bool horizontal;
};
// Less the frame, the first area leaves 394 x 67 px and the last 302 x 67. Both are short of the
// 98 px height, but a vertical bar takes more than the 2 px that 302 has to spare over the
// content's 300.
const SmallArea kSmallAreas[] = {
    {"too low", QRect(0, 20, 400, 100), true, false},
    {"too narrow", QRect(10, 0, 200, 300), false, true},
    {"both", QRect(0, 0, 150, 80), true, true},
    // Only the height is short, but the vertical bar leaves too little width for the content.
    {"low and just wide enough", QRect(0, 0, 308, 100), true, true},
};

TEST(ScreenFitTest, ATooLargeWindowFitsAndEveryControlCanBeScrolledTo)
{
    for (const SmallArea& small : kSmallAreas) {
        PanelDialog dialog(kTemplate);
        std::vector<QRect> places;
        for (const int id : kIds)
            places.push_back(DlgItem(&dialog, id)->geometry());

        ASSERT_TRUE(FitToArea(&dialog, small.available, kFrame)) << small.name;
        // isVisible() holds only when all the parents are shown too, so the checks of bars and
        // controls below need the dialog on screen.
        dialog.show();
        EXPECT_TRUE(small.available.contains(FrameRect(dialog))) << small.name;
        EXPECT_EQ(FrameRect(dialog).topLeft(), small.available.topLeft()) << small.name;

        auto* area = dialog.findChild<QScrollArea*>();
        ASSERT_TRUE(area) << small.name;
        EXPECT_EQ(area->geometry(), dialog.rect()) << small.name;
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), small.vertical) << small.name;
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), small.horizontal) << small.name;
        QWidget* content = FittedContent(&dialog);
        ASSERT_EQ(area->widget(), content) << small.name;
        for (std::size_t i = 0; i < std::size(kIds); ++i) {
            QWidget* control = DlgItem(&dialog, kIds[i]);
            ASSERT_TRUE(control) << small.name << " " << kIds[i];
            EXPECT_EQ(control->parentWidget(), content) << small.name << " " << kIds[i];
            // Geometry is relative to the parent, so equal numbers under the new parent mean that
            // the layout moved over unshifted.
            EXPECT_EQ(control->geometry(), places[i]) << small.name << " " << kIds[i];
            const bool hidden = kItems[i].style & kHidden;
            EXPECT_EQ(control->isVisible(), !hidden) << small.name << " " << kIds[i];
            if (hidden)
                continue;
            area->ensureWidgetVisible(control, 0, 0);
            const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(area->viewport()->rect().intersects(shown)) << small.name << " " << kIds[i];
            // A control larger than the viewport can never be wholly inside it; for such a one the
            // overlap checked above has to do.
            if (control->width() <= area->viewport()->width() && control->height() <= area->viewport()->height()) {
                EXPECT_TRUE(area->viewport()->rect().contains(shown)) << small.name << " " << kIds[i];
            }
        }
    }
}

TEST(ScreenFitTest, AFittedWindowIsNotFittedAgain)
{
    PanelDialog dialog(kTemplate);
    ASSERT_TRUE(FitToArea(&dialog, QRect(0, 0, 200, 100), kFrame));
    QWidget* content = FittedContent(&dialog);
    // This area is smaller still than the first, so false can only mean that the window was
    // already fitted, not that it fits.
    EXPECT_FALSE(FitToArea(&dialog, QRect(0, 0, 150, 80), kFrame));
    EXPECT_EQ(FittedContent(&dialog), content);
    EXPECT_EQ(dialog.findChildren<QScrollArea*>().size(), 1);
}

}  // namespace

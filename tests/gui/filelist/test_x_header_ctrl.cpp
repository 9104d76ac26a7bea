/*
 * Drives CXHeaderCtrl, a clickable sort header, from outside: mouse events go in, and the tests
 * look at the sort requests it emits, its section sizes, its accessible description and its
 * rendered pixels. Most tests share a fixture that shows a four-column header of fixed size and
 * records each SortFileList signal together with the cursor in force at that moment. The sort
 * state carries over from click to click within a test, so the tables of steps depend on their
 * order. The drawing tests grab the header into an image and compare exact colours and arrow
 * outlines computed by the helpers at the top. One further test puts the header in a QTableView to
 * see that the view adds no reaction of its own.
 */
#include "gui/filelist/x_header_ctrl.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These colours carry a full alpha byte because QImage::pixel() returns 0xFF alpha for the RGB32
// images that Render() makes.
constexpr QRgb kGray = 0xFFBDBDBD;
constexpr QRgb kSeparator = 0xFF999999;
constexpr QRgb kArrow = 0xFF606060;
constexpr int kHeight = 23;  // odd, so that centring the arrow has to round
// The running sums 270, 360, 490 and 620 are the right edges of the items. The tests write these
// edges and the click positions as literals, so a changed width means changing those too.
constexpr int kWidths[] = {270, 90, 130, 130};  // the file list's columns
constexpr int kItemsWidth = 620;

struct SortRequest {
    int column;
    bool ascending;
    bool waitCursor;
    bool operator==(const SortRequest&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it to print a readable request
    // when a comparison fails.
    friend void PrintTo(const SortRequest& r, std::ostream* os)
    {
        *os << "{column " << r.column << (r.ascending ? ", ascending" : ", descending")
            << (r.waitCursor ? ", wait cursor}" : ", normal cursor}");
    }
};

using PointList = std::vector<QPoint>;
// Both outlines are closed: the first point is repeated at the end. Points are relative to the
// arrow's origin, and the tip of the up arrow lies 2 px above it.
const PointList kUpPoints{{4, 8}, {4, 4}, {0, 4}, {6, -2}, {12, 4}, {8, 4}, {8, 8}, {4, 8}};
const PointList kDownPoints{{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}, {8, 0}};

using PixelSet = std::set<std::pair<int, int>>;

// The pixels that line segments from each point to the next cover, each end point excluded (the
// segments are all horizontal, vertical or diagonal).
PixelSet OutlinePixels(const PointList& points, QPoint origin)
{
    PixelSet pixels;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPoint p = origin + points[i];
        const QPoint end = origin + points[i + 1];
        // Each component is the sign of the difference, so {0, 4} to {6, -2} gives the step (1,
        // -1) and six pixels. A segment of any other slope would step past its end and the loop
        // would not stop there.
        const QPoint step((end.x() > p.x()) - (end.x() < p.x()), (end.y() > p.y()) - (end.y() < p.y()));
        for (; p != end; p += step)
            pixels.insert({p.x(), p.y()});
    }
    return pixels;
}

PixelSet PixelsOfColour(const QImage& image, const QRect& area, QRgb colour)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops.
    PixelSet pixels;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                pixels.insert({x, y});
    return pixels;
}

// Leftmost and rightmost columns of text ink (dark pixels) in an area.
std::pair<int, int> InkSpan(const QImage& image, const QRect& area)
{
    // An area without ink returns {INT_MAX, -1}, which fails an upper bound on the left edge or a
    // lower bound on the right one. The threshold of 120 lets separators (gray 153) pass as
    // background but counts the arrow (gray 96) as ink, so callers must keep the arrow out of the
    // area.
    int left = INT_MAX;
    int right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// GoogleTest builds a new fixture for each test, so every test starts with the header's initial
// sort state and an empty request list.
class HeaderTest : public ::testing::Test {
protected:
    HeaderTest()
    {
        m_model.setHorizontalHeaderLabels({"Name", "Size", "Modified", "Attributes"});
        m_model.setHeaderData(1, Qt::Horizontal, Qt::AlignRight, Qt::TextAlignmentRole);
        // The sections come from the model, so it has to be set before they can be resized.
        m_header.setModel(&m_model);
        for (int column = 0; column < 4; ++column)
            m_header.resizeSection(column, kWidths[column]);
        // The items end at 620, which leaves 20 px of empty header for the tests that click or
        // look beyond the last item.
        m_header.resize(640, kHeight);
        // The slot runs inside the emission, so it sees the override cursor as it is while a
        // receiver would be sorting. Checking after the click would be too late, as the cursor is
        // restored by then.
        QObject::connect(&m_header, &CXHeaderCtrl::SortFileList, [this](int column, bool ascending) {
            const QCursor* cursor = QApplication::overrideCursor();
            m_requests.push_back({column, ascending, cursor && cursor->shape() == Qt::WaitCursor});
        });
        // DoubleClick() needs windowHandle(), which is null until the native window exists.
        m_header.show();
    }

    int Middle() const { return kHeight / 2; }

    // Events sent straight to the viewport bypass Qt's double-click detection, so repeated clicks
    // on one spot stay separate single clicks however quickly they follow.
    void Click(QPoint p)
    {
        Send(QEvent::MouseButtonPress, p);
        Send(QEvent::MouseButtonRelease, p);
    }

    // Through the window, so that Qt itself turns the second press into a double click.
    void DoubleClick(QPoint p) { QTest::mouseDClick(m_header.windowHandle(), Qt::LeftButton, {}, p); }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        // Follows Qt's convention: a release no longer lists its button among those held, and a
        // move reports held buttons but no button that changed.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent event(type, p, m_header.viewport()->mapToGlobal(p), changed, held, Qt::NoModifier);
        QApplication::sendEvent(m_header.viewport(), &event);
    }

    // One fixed pixel format makes both single pixels and whole images comparable.
    QImage Render() { return m_header.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QStandardItemModel m_model{0, 4};
    CXHeaderCtrl m_header;
    std::vector<SortRequest> m_requests;
};

TEST_F(HeaderTest, ClicksFlipTheSortedColumnAndMoveToOthersAscending)
{
    EXPECT_EQ(m_header.SortColumn(), 0);
    EXPECT_TRUE(m_header.SortAscending());
    EXPECT_TRUE(m_requests.empty());

    struct Step {
        int x;
        SortRequest expected;
    };
    // Each step starts from the state the one before it left. The x values fall in the items
    // 0-269, 270-359, 360-489 and 490-619.
    const Step steps[] = {
        {100, {0, false, true}},  // Name again: descending
        {100, {0, true, true}},
        {300, {1, true, true}},  // Size: moves there, ascending
        {300, {1, false, true}},
        {400, {2, true, true}},  // Modified from descending Size: ascending
        {550, {3, true, true}},
        {100, {0, true, true}},
    };
    for (const Step& step : steps) {
        m_requests.clear();
        Click({step.x, Middle()});
        // Stops the test here on a wrong count, since the next line reads the first element.
        ASSERT_EQ(m_requests.size(), 1u) << "click at " << step.x;
        EXPECT_EQ(m_requests[0], step.expected) << "click at " << step.x;
        EXPECT_EQ(m_header.SortColumn(), step.expected.column);
        EXPECT_EQ(m_header.SortAscending(), step.expected.ascending);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The arrow is drawn by hand: a screen reader hears the sort state from the header's description.
TEST_F(HeaderTest, AssistiveToolsHearTheSortState)
{
    // The interface is fetched once and asked again after each click, so its description has to
    // follow the header's current state.
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(&m_header);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->role(), QAccessible::ColumnHeader);
    EXPECT_FALSE(seen->text(QAccessible::Name).isEmpty());
    const struct {
        int x;
        const char* description;
    } steps[] = {
        {-1, "Sorted by Name, ascending"},
        {100, "Sorted by Name, descending"},
        {300, "Sorted by Size, ascending"},
    };
    for (const auto& step : steps) {
        if (step.x >= 0)
            Click({step.x, Middle()});
        EXPECT_EQ(seen->text(QAccessible::Description), step.description);
    }
}

TEST_F(HeaderTest, NotifySortRepeatsTheCurrentRequestUnderTheWaitCursor)
{
    // The two clicks leave Size descending, which differs from the start state in both column and
    // direction. A repeat that fell back to the defaults would therefore show.
    Click({300, Middle()});
    Click({300, Middle()});
    m_requests.clear();
    m_header.NotifySort();
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0], (SortRequest{1, false, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HeaderTest, ReleasesNearItemEdgesDoNotSort)
{
    const int bottom = kHeight - 1;
    struct Case {
        QPoint at;
        int sortedColumn;  // -1: no sort
    };
    // Name covers x 0 to 269, so with 8 px barred at each side the clicks that sort run from 8 to
    // 261. With the height of 23, bottom is 22 and the rows that sort run from 2 to 20.
    const Case cases[] = {
        {{7, Middle()}, -1},        // within 8 px of Name's left side
        {{8, Middle()}, 0},
        {{261, Middle()}, 0},
        {{262, Middle()}, -1},      // within 8 px of Name's right side
        {{269, Middle()}, -1},      // on the divider
        {{277, Middle()}, -1},      // within 8 px of Size's left side
        {{278, Middle()}, 1},
        {{100, 1}, -1},             // within 2 px of the top
        {{100, 2}, 0},
        {{100, bottom - 2}, 0},
        {{100, bottom - 1}, -1},    // within 2 px of the bottom
        {{630, Middle()}, -1},      // beyond the last item
    };
    for (const Case& c : cases) {
        m_requests.clear();
        Click(c.at);
        if (c.sortedColumn < 0) {
            EXPECT_TRUE(m_requests.empty()) << c.at.x() << "," << c.at.y();
        } else {
            ASSERT_EQ(m_requests.size(), 1u) << c.at.x() << "," << c.at.y();
            // Only the column is compared, because successive clicks on Name keep flipping the
            // direction.
            EXPECT_EQ(m_requests[0].column, c.sortedColumn);
        }
    }
}

TEST_F(HeaderTest, OtherButtonsDoNotSort)
{
    Send(QEvent::MouseButtonPress, {100, Middle()}, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, {100, Middle()}, Qt::RightButton);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(HeaderTest, DraggingADividerResizesWithoutSorting)
{
    // The press lands on the first pixel of Size, close enough to the divider to grab it. Moving
    // 30 px to the right widens Name from 270 to 300.
    Send(QEvent::MouseButtonPress, {270, Middle()});
    Send(QEvent::MouseMove, {300, Middle()});
    Send(QEvent::MouseButtonRelease, {300, Middle()});
    EXPECT_EQ(m_header.sectionSize(0), 300);
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(HeaderTest, DoubleClickSortsTwiceAndEndsWhereItBegan)
{
    DoubleClick({100, Middle()});
    // The second press arrives as a double-click event and must still count as a click of its own:
    // descending first, then ascending again.
    const std::vector<SortRequest> flippedTwice{{0, false, true}, {0, true, true}};
    EXPECT_EQ(m_requests, flippedTwice);
    EXPECT_EQ(m_header.SortColumn(), 0);
    EXPECT_TRUE(m_header.SortAscending());

    // On another column the first click moves the sort there and the second reverses it.
    m_requests.clear();
    DoubleClick({300, Middle()});
    const std::vector<SortRequest> movedAndFlipped{{1, true, true}, {1, false, true}};
    EXPECT_EQ(m_requests, movedAndFlipped);
}

// In a table view the header alone handles clicks: the view neither selects a column nor sorts,
// and a double click on a divider does not size the column to its contents.
TEST(HeaderInViewTest, ClicksReachOnlyTheHeader)
{
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({"Name", "Size", "Modified", "Attributes"});
    // The rows start out of alphabetical order, so an ascending sort by the view would bring "a"
    // to row 0.
    model.setItem(0, 0, new QStandardItem("b"));
    model.setItem(1, 0, new QStandardItem("a"));
    QTableView view;
    auto* header = new CXHeaderCtrl(&view);
    // The view takes ownership of the header, and the model is declared before the view so that it
    // outlives it.
    view.setHorizontalHeader(header);
    view.setModel(&model);
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, kWidths[column]);
    view.resize(700, 200);
    view.show();
    int requests = 0;
    QObject::connect(header, &CXHeaderCtrl::SortFileList, [&] { ++requests; });

    const int middle = header->height() / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(100, middle));
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_EQ(model.item(0, 0)->text(), "b");

    // This event goes through the view's window, so the header position is mapped to view
    // coordinates; the vertical header shifts it to the right.
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, header->mapTo(&view, QPoint(270, middle)));
    EXPECT_EQ(header->sectionSize(0), 270);
    // The count stays at 1 because the divider is also within the edge margin where clicks do not
    // sort.
    EXPECT_EQ(requests, 1);
}

TEST_F(HeaderTest, ArrowOutlineSitsWhereTheSortStateSays)
{
    struct Case {
        int clickX;  // -1: the start state
        int itemRight;
        const PointList* points;
    };
    const Case cases[] = {
        {-1, 270, &kUpPoints},
        {100, 270, &kDownPoints},
        {300, 360, &kUpPoints},
        {300, 360, &kDownPoints},
        {550, 620, &kUpPoints},
    };
    // Gives (23 - 10) / 2 = 6, rounded down from 6.5. An up arrow then covers rows 4 to 14 and a
    // down arrow rows 6 to 15.
    const int y0 = (kHeight - 10) / 2;
    for (const Case& c : cases) {
        if (c.clickX >= 0)
            Click({c.clickX, Middle()});
        const QImage image = Render();
        for (const int itemRight : {270, 360, 490, 620}) {
            // Titles are antialiased in grays, so look only where an arrow can stand.
            const QRect arrowArea(itemRight - 20, 0, 16, kHeight - 1);
            const PixelSet drawn = PixelsOfColour(image, arrowArea, kArrow);
            if (itemRight == c.itemRight) {
                EXPECT_EQ(drawn, OutlinePixels(*c.points, {itemRight - 18, y0})) << "arrow of item ending " << itemRight;
                // Inside the outline the header stays gray.
                EXPECT_EQ(image.pixel(itemRight - 18 + 6, y0 + 3), kGray);
            } else {
                // Antialiased title pixels may happen to have the arrow's colour, so an unsorted
                // item need not be free of it; it only must not contain a complete outline.
                // std::includes needs sorted ranges, which the sets provide.
                for (const PointList* points : {&kUpPoints, &kDownPoints}) {
                    const PixelSet outline = OutlinePixels(*points, {itemRight - 18, y0});
                    EXPECT_FALSE(std::includes(drawn.begin(), drawn.end(), outline.begin(), outline.end()))
                        << "stray arrow in item ending " << itemRight;
                }
            }
        }
    }
}

TEST_F(HeaderTest, FlatPanelWithSeparatorsAndFrame)
{
    const QImage image = Render();
    const int bottom = kHeight - 1;
    // Each separator is the last column of its item, such as 270 - 1 = 269, and runs the full
    // height, through the bottom line.
    for (const int separator : {269, 359, 489, kItemsWidth - 1})
        for (int y = 0; y <= bottom; ++y)
            ASSERT_EQ(image.pixel(separator, y), kSeparator) << separator << "," << y;
    for (int x = 0; x < kItemsWidth; ++x)
        ASSERT_EQ(image.pixel(x, bottom), kSeparator) << x;
    // No frame above the items or left of them, and nothing beyond the last item.
    for (const QPoint p : {QPoint(0, 0), QPoint(0, Middle()), QPoint(100, 0), QPoint(268, 1), QPoint(270, Middle()),
                           QPoint(kItemsWidth, bottom), QPoint(639, 0), QPoint(630, Middle())})
        EXPECT_EQ(image.pixel(p), kGray) << p.x() << "," << p.y();
}

TEST_F(HeaderTest, TitlesFollowTheirSectionAlignment)
{
    // Passes a Qt::Alignment flags value, while the fixture passes a bare enumerator for Size, so
    // the header has to understand both forms.
    m_model.setHeaderData(3, Qt::Horizontal, QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter)),
                          Qt::TextAlignmentRole);
    const QImage image = Render();
    const int inkTop = 2;
    const int inkBottom = kHeight - 3;
    // The area ends at 240, well before the arrow of the sorted Name column, which starts at 270 -
    // 18 = 252.
    const auto [nameLeft, nameRight] = InkSpan(image, QRect(QPoint(0, inkTop), QPoint(240, inkBottom)));
    EXPECT_GE(nameLeft, 6);
    EXPECT_LE(nameLeft, 8);
    const auto [sizeLeft, sizeRight] = InkSpan(image, QRect(QPoint(271, inkTop), QPoint(358, inkBottom)));
    // The text box ends 6 px before the item's edge, so its last column is 353. Two more pixels
    // are allowed for the blank space beside the last glyph.
    EXPECT_GE(sizeRight, 360 - 6 - 3);
    EXPECT_LE(sizeRight, 360 - 6 - 1);
    EXPECT_GT(sizeLeft, 300);
    const auto [modifiedLeft, modifiedRight] = InkSpan(image, QRect(QPoint(361, inkTop), QPoint(488, inkBottom)));
    EXPECT_GE(modifiedLeft, 366);
    EXPECT_LE(modifiedLeft, 368);
    const auto [attributesLeft, attributesRight] = InkSpan(image, QRect(QPoint(491, inkTop), QPoint(618, inkBottom)));
    // The centre of the text box, between 490 + 6 and 620 - 6, is 555; the middle of the ink may
    // be 2 px off.
    EXPECT_NEAR((attributesLeft + attributesRight) / 2.0, (496 + 614) / 2.0, 2.0);
}

TEST_F(HeaderTest, NarrowColumnElidesItsTitleAndKeepsTheArrow)
{
    const QFontMetrics metrics(m_header.font());
    // Four pixels less than the title needs, which forces it to be shortened.
    const int textRoom = metrics.horizontalAdvance("Name") - 4;
    // From left to right: margin, text, gap, arrow and margin. The arrow's origin is therefore at
    // width - 18.
    const int width = 6 + textRoom + 6 + 12 + 6;
    m_header.resizeSection(0, width);
    const QString elided = metrics.elidedText("Name", Qt::ElideRight, textRoom);
    // Checks the test's own premise: with this font the shortened title must really end in an
    // ellipsis.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026))) << elided.toStdString();

    const QImage image = Render();
    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(kGray);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&expected);
        painter.setFont(m_header.font());
        painter.setPen(m_header.palette().color(QPalette::ButtonText));
        painter.drawText(QRect(6, 0, textRoom, kHeight), Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
    // Stops short of the arrow and of the bottom line, neither of which is drawn in the expected
    // image.
    const QRect textArea(0, 0, width - 18, kHeight - 1);
    EXPECT_EQ(image.copy(textArea), expected.copy(textArea));
    const PixelSet arrow = OutlinePixels(kUpPoints, {width - 18, (kHeight - 10) / 2});
    // Searches the whole item, so an arrow pixel that is missing, misplaced or extra fails the
    // comparison.
    EXPECT_EQ(PixelsOfColour(image, QRect(0, 0, width, kHeight), kArrow), arrow);
}

TEST_F(HeaderTest, TitlesKeepTheirColourAfterAPaletteChange)
{
    const QImage before = Render();
    // Changes text and background roles to vivid colours; the whole image must stay identical, so
    // a single pixel that followed the new palette would fail the test.
    QPalette palette = m_header.palette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Button, Qt::blue);
    palette.setColor(QPalette::Window, Qt::blue);
    m_header.setPalette(palette);
    EXPECT_EQ(Render(), before);
}

}  // namespace

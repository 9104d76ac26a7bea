#include "gui/filelist/wnd_list_ctrl.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "gui/filelist/file_list_model.h"
#include "gui/filelist/path_item_delegate.h"
#include "gui/filelist/x_header_ctrl.h"
#include "gui/platform/dialog_builder.h"

namespace {

FileEntryArray Rows(std::size_t count)
{
    FileEntryArray rows;
    for (std::size_t i = 0; i < count; ++i) {
        FileEntry row;
        row.szPath = "/photos/img" + std::to_string(i) + ".jpg";
        row.szSizeText = std::to_string(i + 1) + " KB";
        row.szModifiedText = "2024-01-01 10:00";
        row.szInfoText = "40 x 30, JPEG";
        row.nImageIndex = -1;
        rows.Add(row);
    }
    return rows;
}

class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_list.resize(658, 185);
        m_list.InsertColumns(&m_model, new CXHeaderCtrl(&m_list));
        m_model.AddRows(Rows(200));
        m_list.show();
    }

    int FirstVisibleRow() const { return m_list.rowAt(0); }

    void Keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys)
    {
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(&m_list, key, modifiers);
    }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect cell = m_list.visualRect(m_model.index(row, 1));
        QTest::mouseClick(m_list.viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    FileIconList m_icons;
    FileListModel m_model{m_icons};
    CWndListCtrl m_list;
};

TEST_F(ListCtrlTest, FourColumnsWithTitlesAlignmentsAndWidths)
{
    struct ColumnCase {
        const char* title;
        Qt::Alignment alignment;
        int width;
        const char* cell;
    };
    const ColumnCase columns[] = {
        {"Name", Qt::AlignLeft, 270, "/photos/img5.jpg"},
        {"Size", Qt::AlignRight, 90, "6 KB"},
        {"Modified", Qt::AlignLeft, 130, "2024-01-01 10:00"},
        {"Attributes", Qt::AlignLeft, 130, "40 x 30, JPEG"},
    };
    ASSERT_EQ(m_model.columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        const ColumnCase& c = columns[column];
        EXPECT_EQ(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), c.title);
        const int headerAlign = m_model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        EXPECT_EQ(headerAlign & Qt::AlignHorizontal_Mask, c.alignment) << c.title;
        EXPECT_EQ(m_list.horizontalHeader()->sectionSize(column), c.width) << c.title;
        const QModelIndex cell = m_model.index(5, column);
        EXPECT_EQ(m_model.data(cell, Qt::DisplayRole).toString(), c.cell) << c.title;
        EXPECT_EQ(m_model.data(cell, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, c.alignment);
    }
    EXPECT_FALSE(m_model.data(m_model.index(199, 0), Qt::DecorationRole).isValid()) << "row without an icon";
    EXPECT_EQ(m_list.palette().color(QPalette::Base), QColor::fromRgb(kPanelGray));
    EXPECT_EQ(m_list.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(m_list.selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Rows of files deep in one folder each show their own file name: the Name column shortens the
// folder part, the tooltip gives the whole path and a screen reader names the row by its file.
TEST_F(ListCtrlTest, DeepPathShowsItsFileNameWithTheWholePathAsTip)
{
    const std::string path = "/home/me/A very long folder name for holidays/2019 summer by the sea/day two/holiday10.jpg";
    FileEntryArray deep;
    FileEntry row;
    row.szPath = path;
    row.nImageIndex = -1;
    deep.Add(row);
    m_model.AddRows(std::move(deep));
    const QModelIndex cell = m_model.index(200, FileListModel::kColumnName);

    const auto* delegate = qobject_cast<const PathItemDelegate*>(m_list.itemDelegate());
    ASSERT_TRUE(delegate);
    QStyleOptionViewItem option;
    option.initFrom(&m_list);
    option.widget = &m_list;
    option.rect = m_list.visualRect(cell);
    delegate->initStyleOption(&option, cell);
    EXPECT_TRUE(option.text.endsWith(QStringLiteral("/holiday10.jpg"))) << option.text.toStdString();
    EXPECT_LE(option.fontMetrics.horizontalAdvance(option.text), option.rect.width());
    EXPECT_EQ(m_model.data(cell, Qt::ToolTipRole).toString().toStdString(), path);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&m_list);
    ASSERT_TRUE(list && list->tableInterface());
    QAccessibleInterface* named = list->tableInterface()->cellAt(200, FileListModel::kColumnName);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->text(QAccessible::Name), "holiday10.jpg");
    EXPECT_EQ(named->text(QAccessible::Description).toStdString(), path);
}

TEST_F(ListCtrlTest, MarksRoundTripAndScrollOnlyWhenAsked)
{
    const RowMarks far{{3, 4, 5, 150}, 150};
    m_list.SetMarks(far, CWndListCtrl::Scroll::Keep);
    EXPECT_EQ(m_list.Marks(), far);
    EXPECT_EQ(FirstVisibleRow(), 0) << "setting the focus alone does not scroll";

    m_list.SetMarks(far, CWndListCtrl::Scroll::FocusIntoView);
    const QRect focusRow = m_list.visualRect(m_model.index(150, 0));
    EXPECT_TRUE(m_list.viewport()->rect().intersects(focusRow));
    const int scrolled = m_list.verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);

    // A focused row already in view is not scrolled to again.
    m_list.SetMarks({{151}, 151}, CWndListCtrl::Scroll::FocusIntoView);
    EXPECT_EQ(m_list.verticalScrollBar()->value(), scrolled);

    m_list.SetMarks({}, CWndListCtrl::Scroll::Keep);
    EXPECT_EQ(m_list.Marks(), RowMarks{});
}

// Removing rows shortens the list at its end as far as the view is concerned: marks on earlier
// positions stay where they are even when the rows under them changed, those past the end go.
TEST_F(ListCtrlTest, RemovedRowsLeaveTheMarksOnTheirPositions)
{
    m_list.SetMarks({{1, 190}, 1}, CWndListCtrl::Scroll::Keep);
    RowMarks firstHundred;
    for (std::size_t row = 0; row < 100; ++row)
        firstHundred.selected.push_back(row);
    m_model.RemoveMarkedRows(firstHundred);
    ASSERT_EQ(m_model.rowCount(), 100);
    EXPECT_EQ(m_model.data(m_model.index(1, 0), Qt::DisplayRole).toString(), "/photos/img101.jpg");
    EXPECT_EQ(m_list.Marks().selected, std::vector<std::size_t>{1});
}

RowMarks Range(std::size_t first, std::size_t last, std::size_t focus)
{
    RowMarks marks{{}, focus};
    for (std::size_t row = first; row <= last; ++row)
        marks.selected.push_back(row);
    return marks;
}

constexpr Qt::KeyboardModifiers kPlain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// The keys move along rows: Home and End go to the first and last row, Left and Right leave the
// focused row and its cell alone.
TEST_F(ListCtrlTest, KeysMoveAlongRows)
{
    m_list.SetMarks({{5}, 5}, CWndListCtrl::Scroll::Keep);
    Keys({{Qt::Key_Right, kPlain}, {Qt::Key_Right, kPlain}});
    EXPECT_EQ(m_list.Marks(), (RowMarks{{5}, 5}));
    EXPECT_EQ(m_list.currentIndex().column(), 0);
    Keys({{Qt::Key_End, kPlain}});
    EXPECT_EQ(m_list.Marks(), (RowMarks{{199}, 199}));
    Keys({{Qt::Key_Home, kPlain}});
    EXPECT_EQ(m_list.Marks(), (RowMarks{{0}, 0}));
}

// Shift with a key or a click selects from the anchor, which is the row last reached without
// Shift: set from outside (as a sort or the Up and Down buttons do), by a plain key or by a plain
// click. A click made before the marks were set from outside is no anchor any more.
TEST_F(ListCtrlTest, ShiftSelectsFromAnAnchorThatFollowsTheFocus)
{
    ClickRow(4);
    m_list.SetMarks({{2, 3}, 10}, CWndListCtrl::Scroll::Keep);
    Keys({{Qt::Key_Down, kShift}, {Qt::Key_Down, kShift}});
    EXPECT_EQ(m_list.Marks(), Range(10, 12, 12)) << "from the row set last";
    Keys({{Qt::Key_Up, kShift}, {Qt::Key_Up, kShift}, {Qt::Key_Up, kShift}});
    EXPECT_EQ(m_list.Marks(), Range(9, 10, 9)) << "the anchor stays while Shift extends";

    Keys({{Qt::Key_Down, kPlain}, {Qt::Key_Down, kPlain}});
    ASSERT_EQ(m_list.Marks(), (RowMarks{{11}, 11}));
    ClickRow(14, kShift);
    EXPECT_EQ(m_list.Marks(), Range(11, 14, 14)) << "from the row a plain key reached";

    ClickRow(4);
    Keys({{Qt::Key_Home, kShift}});
    EXPECT_EQ(m_list.Marks(), Range(0, 4, 0)) << "from the row clicked";
    ClickRow(6, kShift);
    EXPECT_EQ(m_list.Marks(), Range(4, 6, 6));

    m_list.SetMarks({{7}, 7}, CWndListCtrl::Scroll::Keep);
    ClickRow(9, kShift);
    EXPECT_EQ(m_list.Marks(), Range(7, 9, 9)) << "a click from the row set last";
}

TEST_F(ListCtrlTest, DeleteAsksForRemoval)
{
    int asked = 0;
    QObject::connect(&m_list, &CWndListCtrl::DeleteRequested, [&asked] { ++asked; });
    QTest::keyClick(&m_list, Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
}

// The focus frame goes round the whole focused row, not round one of its cells: what focus
// changes on screen reaches from the row's first column to its last.
TEST_F(ListCtrlTest, FocusFrameSurroundsTheWholeRow)
{
    m_list.SetMarks({{}, 3}, CWndListCtrl::Scroll::Keep);
    QApplication::setActiveWindow(&m_list);
    m_list.setFocus();
    ASSERT_TRUE(m_list.hasFocus());
    m_list.setAttribute(Qt::WA_KeyboardFocusChange);  // as after a Tab into the list
    const QImage focused = m_list.viewport()->grab().toImage();
    m_list.clearFocus();
    const QImage unfocused = m_list.viewport()->grab().toImage();
    ASSERT_EQ(focused.size(), unfocused.size());

    int left = focused.width();
    int right = -1;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            EXPECT_EQ(m_list.rowAt(y), 3) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    const QRect row = m_list.visualRect(m_model.index(3, 0)).united(m_list.visualRect(m_model.index(3, 3)));
    EXPECT_LE(left, row.left() + 2);
    EXPECT_GE(right, std::min(row.right(), focused.width() - 1) - 2);
}

}  // namespace

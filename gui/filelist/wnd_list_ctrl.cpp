/*
 * Shows a table as a list of whole rows and translates between Qt's selection and plain row
 * numbers. Marks reads the selection and focus out as sorted row positions, and SetMarks puts such
 * positions back through RowSelection without disturbing the scroll position. Keys and clicks with
 * Shift alone go through SelectFromAnchor; most others go to QTableView first, after which the
 * anchor may follow the new focus. InsertColumns has to supply the model before the selection or
 * column code has something to work on. The width recorded by FitNameColumn is later the floor
 * that resizeEvent keeps for the first column.
 */
#include "gui/filelist/wnd_list_ctrl.h"

#include <algorithm>
#include <array>

#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include "gui/filelist/path_item_delegate.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/elided_path.h"

namespace {

// Name, Size, Modified, Attributes, in pixels.
constexpr std::array kColumnWidths{270, 90, 130, 130};
// Rows are as high as the icon cells (16 x 17).
constexpr int kRowHeight = 17;

// The rows `selected` (ascending) as one selection of whole-row ranges, one range per run.
QItemSelection RowSelection(const QAbstractItemModel& model, const std::vector<std::size_t>& selected)
{
    QItemSelection selection;
    const int lastColumn = model.columnCount() - 1;
    // Rows 2, 3, 4 and 7 become two ranges, 2 to 4 and 7 to 7, so a long unbroken selection costs
    // one range instead of one per row. The run test needs ascending rows without duplicates: a
    // repeated row would end the run and start an overlapping range.
    for (std::size_t first = 0; first < selected.size();) {
        std::size_t last = first;
        while (last + 1 < selected.size() && selected[last + 1] == selected[last] + 1)
            ++last;
        selection.select(model.index(static_cast<int>(selected[first]), 0),
                         model.index(static_cast<int>(selected[last]), lastColumn));
        first = last + 1;
    }
    return selection;
}


}  // namespace

CWndListCtrl::CWndListCtrl(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    setItemDelegate(new PathItemDelegate(this));
    // Fixed row heights keep 100,000 rows as cheap as 10: the view never measures a row.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A style's own minimum may be taller than 17 pixels, so it is lowered before the row height
    // is set.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    QPalette colours = palette();
    const QColor gray = QColor::fromRgb(kPanelGray);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase, QPalette::Button})
        colours.setColor(role, gray);
    // The selection shows as clearly while another control has the focus.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

void CWndListCtrl::InsertColumns(QAbstractItemModel* model, QHeaderView* header)
{
    // The model comes before the widths because a header without a model has no sections, and
    // resizing a section that does not exist does nothing.
    setModel(model);
    setHorizontalHeader(header);
    header->setStretchLastSection(false);
    for (std::size_t column = 0; column < kColumnWidths.size(); ++column)
        header->resizeSection(static_cast<int>(column), kColumnWidths[column]);
}

RowMarks CWndListCtrl::Marks() const
{
    RowMarks marks;
    if (!selectionModel())
        return marks;
    // Ranges come in no promised order and may cover the same row twice, hence the sorting and
    // removal of duplicates below. Ranges 5 to 6 and 1 to 2 come out as 1, 2, 5, 6, the ascending
    // form RowSelection needs when the marks are set again.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            marks.selected.push_back(static_cast<std::size_t>(row));
    std::sort(marks.selected.begin(), marks.selected.end());
    marks.selected.erase(std::unique(marks.selected.begin(), marks.selected.end()), marks.selected.end());
    if (const QModelIndex current = selectionModel()->currentIndex(); current.isValid())
        marks.focus = static_cast<std::size_t>(current.row());
    return marks;
}

void CWndListCtrl::SetMarks(const RowMarks& marks, Scroll scroll)
{
    if (!model() || !selectionModel())
        return;
    // Rows just counted in must be laid out before positions and scroll ranges mean anything.
    executeDelayedItemsLayout();
    // Both positions are read after the layout and before the selection and focus change, since
    // those changes can scroll the view.
    const int left = horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    selectionModel()->select(RowSelection(*model(), marks.selected), QItemSelectionModel::ClearAndSelect);
    // Marks without a focus give an invalid index, which clears the current row and, further down,
    // the anchor.
    const QModelIndex focus = marks.focus ? model()->index(static_cast<int>(*marks.focus), 0) : QModelIndex();
    // Moving the focus makes the view scroll to it; only an explicit request may scroll.
    selectionModel()->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    SetAnchorToFocus();
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    if (scroll != Scroll::FocusIntoView || !focus.isValid())
        return;
    // Part of the row showing is enough; only the rows scroll, never the columns.
    const QRect row = visualRect(focus);
    // The rectangle is in viewport coordinates. A row 17 high with its top at -10 ends at 6 and
    // still shows, so nothing scrolls; with its top at -17 it ends at -1 and is fetched.
    if (row.bottom() < 0 || row.top() >= viewport()->height()) {
        scrollTo(focus, QAbstractItemView::EnsureVisible);
        // scrollTo may also move sideways to show the first column, so the horizontal position is
        // put back once more.
        horizontalScrollBar()->setValue(left);
    }
}

QModelIndex CWndListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (!model() || model()->rowCount() == 0)
        return {};
    switch (action) {
    case MoveHome:
        return model()->index(0, 0);
    case MoveEnd:
        return model()->index(model()->rowCount() - 1, 0);
    case MoveLeft:
    case MoveRight:
    case MoveNext:
    case MovePrevious:
        // Returning the current index keeps the focus in place, so Tab-like and sideways moves
        // cannot wander between the cells of a row.
        return currentIndex();
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

void CWndListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keys on the numeric keypad carry an extra modifier; without removing it, the keypad's Delete
    // and arrows would fail the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        emit DeleteRequested();
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                 : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    const std::optional<CursorAction> move = RowMove(key);
    // Shift must be the only modifier. Ctrl+Shift combinations fall through to Qt's own handling
    // and leave the anchor alone.
    if (move && modifiers == Qt::ShiftModifier && model()) {
        const QModelIndex next = moveCursor(*move, Qt::NoModifier);
        if (next.isValid()) {
            SelectFromAnchor(next.row());
            scrollTo(next);
        }
        return;
    }
    QTableView::keyPressEvent(event);
    // Qt has moved the focus by now, so the anchor lands on the new row. A move with Ctrl leaves
    // the anchor where it was, and a later Shift move still extends from there.
    if (move && modifiers == Qt::NoModifier)
        SetAnchorToFocus();
}

std::optional<QAbstractItemView::CursorAction> CWndListCtrl::RowMove(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return MoveUp;
    case Qt::Key_Down:
        return MoveDown;
    case Qt::Key_Home:
        return MoveHome;
    case Qt::Key_End:
        return MoveEnd;
    case Qt::Key_PageUp:
        return MovePageUp;
    case Qt::Key_PageDown:
        return MovePageDown;
    default:
        return std::nullopt;
    }
}

void CWndListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // This press is not passed to the base class, which would otherwise apply its own idea of
    // where a Shift selection starts.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ShiftModifier && hit.isValid()) {
        SelectFromAnchor(hit.row());
        return;
    }
    QTableView::mousePressEvent(event);
    // The base class has already made the clicked row current. A click below the last row hits no
    // index and keeps the old anchor.
    if (event->button() == Qt::LeftButton && hit.isValid())
        SetAnchorToFocus();
}

void CWndListCtrl::FitNameColumn()
{
    if (!model() || model()->rowCount() == 0)
        return;
    // Starting below zero lets the first row win even if its name measures 0.
    int widest = -1;
    int widestRow = 0;
    const QFontMetrics metrics(font());
    for (int row = 0; row < model()->rowCount(); ++row) {
        const int width = WholeNameWidth(model()->index(row, 0).data().toString(), metrics);
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    }
    // The icon and the margins of a cell as the delegate lays it out.
    QHeaderView* header = horizontalHeader();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, header->sectionSize(0), kRowHeight);
    // The cast relies on the delegate installed in the constructor; setting one of another type
    // would make it invalid.
    static_cast<const PathItemDelegate*>(itemDelegate())->initStyleOption(&option, model()->index(widestRow, 0));
    // If a cell 270 wide leaves 240 for text, the overhead is 30, and a widest name of 300 needs a
    // column of 330.
    const int overhead = option.rect.width() - PathItemDelegate::TextRoom(option);
    // The needed width only grows: removing the longest name does not narrow the column again.
    m_nameWidthNeeded = std::max(m_nameWidthNeeded, widest + overhead);
    if (header->sectionSize(0) < m_nameWidthNeeded)
        header->resizeSection(0, m_nameWidthNeeded);
}

void CWndListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    const int gained = event->size().width() - event->oldSize().width();
    // Without a valid old size there is no real difference to hand on, and a change in height
    // alone leaves the columns as they are.
    if (!event->oldSize().isValid() || gained == 0 || !model() || model()->columnCount() == 0)
        return;
    QHeaderView* header = horizontalHeader();
    // With no wider names recorded, a column of 270 grows to 370 when the list gains 100. Losing
    // 150 from there would give 220, so it stops at 270.
    header->resizeSection(0, std::max({kColumnWidths[0], m_nameWidthNeeded, header->sectionSize(0) + gained}));
}

void CWndListCtrl::SetEmptyHint(const QString& hint)
{
    m_emptyHint = hint;
    viewport()->update();
}

void CWndListCtrl::PaintEmptyHint()
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Margins keep the words off the frame; a narrow list wraps them rather than cutting them.
    const QRect room = viewport()->rect().adjusted(12, 6, -12, -6);
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

void CWndListCtrl::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so the hint and the focus frame end up on top of them.
    QTableView::paintEvent(event);
    if (!m_emptyHint.isEmpty() && model() && model()->rowCount() == 0)
        PaintEmptyHint();
    const QModelIndex focus = currentIndex();
    if (!hasFocus() || !focus.isValid() || !model())
        return;
    const QRect first = visualRect(model()->index(focus.row(), 0));
    const QRect last = visualRect(model()->index(focus.row(), model()->columnCount() - 1));
    QStyleOptionFocusRect frame;
    // initFrom fills in the rectangle and palette of the whole widget, so the row's own rectangle
    // must be set after it.
    frame.initFrom(this);
    frame.rect = first.united(last);
    frame.backgroundColor = palette().color(selectionModel()->isRowSelected(focus.row(), {}) ? QPalette::Highlight
                                                                                              : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

// The rows from the anchor to `row` become the selection and `row` the focus; the anchor stays.
// Without an anchor inside the list the focused row serves.
void CWndListCtrl::SelectFromAnchor(int row)
{
    const int rows = model()->rowCount();
    // The anchor is a bare number and can point past the end after rows were removed, so it is
    // checked against the row count on each use. Callers make sure there is a model.
    int anchor = m_anchor;
    if (anchor < 0 || anchor >= rows)
        anchor = currentIndex().isValid() ? currentIndex().row() : row;
    std::vector<std::size_t> selected;
    // Works in both directions: with the anchor at 5, going to row 2 selects 2 to 5, and then
    // going to row 8 selects 5 to 8.
    for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
        selected.push_back(static_cast<std::size_t>(r));
    selectionModel()->select(RowSelection(*model(), selected), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the focus without replacing the selection just made.
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    // Keeps a fallback anchor too, so the next Shift step extends from the same row and not from
    // the focus that has just moved.
    m_anchor = anchor;
    // The focus frame spans the whole row, so the entire viewport is repainted to remove it from
    // the old row.
    viewport()->update();
}

void CWndListCtrl::SetAnchorToFocus()
{
    m_anchor = currentIndex().isValid() ? currentIndex().row() : -1;
}

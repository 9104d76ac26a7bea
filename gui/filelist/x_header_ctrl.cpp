#include "gui/filelist/x_header_ctrl.h"

#include <array>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScopeGuard>

#include "gui/filelist/x_header_accessible.h"
#include "gui/platform/dialog_builder.h"

namespace {

constexpr unsigned kArrowGray = 0x606060;

// The arrow occupies this many pixels at the right of an item, followed by the item margin as the
// gap before the text.
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = 10;

// Outlines relative to the arrow's origin; the up arrow's tip rises 2 pixels above it.
constexpr std::array<QPoint, 8> kUpArrow{{{4, 8}, {4, 4}, {0, 4}, {6, -2}, {12, 4}, {8, 4}, {8, 8}, {4, 8}}};
constexpr std::array<QPoint, 8> kDownArrow{{{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}, {8, 0}}};

// A release this close to an item's sides (where the dividers are grabbed) or to its top and
// bottom edge is not a click on the item, so finishing a column resize does not sort.
constexpr int kClickInsetX = 8;
constexpr int kClickInsetY = 2;

}  // namespace

CXHeaderCtrl::CXHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_crText(palette().color(QPalette::ButtonText))
{
    // The sort state lives here; Qt's own section clicks and sort indicator would compete with it.
    // Dividers stay draggable: resizing does not depend on clickable sections.
    setSectionsClickable(false);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setSectionsMovable(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every paint covers its whole update rectangle, so nothing needs to be erased first. Qt paints
    // widgets into the window's back buffer and shows the result in one step, which gives the
    // flicker-free double buffering without an off-screen bitmap of our own.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Painted by hand, the header and its sort state would otherwise mean nothing to a screen reader.
    XHeaderAccessible::Install();
}

void CXHeaderCtrl::NotifySort()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    emit SortFileList(m_nSortColumn, m_bSortAscending);
}

void CXHeaderCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor::fromRgb(kPanelGray));
    painter.setFont(font());
    const QColor frameGray = QColor::fromRgb(kFrameGray);

    const int positions = count();
    int totalWidth = 0;
    for (int position = 0; position < positions; ++position) {
        const int item = logicalIndex(position);
        const QRect full = SectionRect(item);
        DrawHeaderItem(painter, full.adjusted(m_nItemMargin, 0, -m_nItemMargin, 0), item);
        if (m_bDividerLines && position < positions - 1)
            painter.fillRect(QRect(full.right(), full.top(), 1, full.height()), frameGray);
        totalWidth += full.width();
    }
    if (totalWidth <= 0)
        return;
    // The frame's top and left edges lie just outside the header; what shows is the line under the
    // items and the one closing the last item on the right.
    const int itemsRight = -offset() + totalWidth;
    const int bottom = viewport()->height();
    painter.fillRect(QRect(-offset() - 1, bottom - 1, totalWidth + 1, 1), frameGray);
    painter.fillRect(QRect(itemsRight - 1, -1, 1, bottom + 1), frameGray);
}

void CXHeaderCtrl::DrawHeaderItem(QPainter& painter, const QRect& r, int logicalIndex) const
{
    QRect textRect = r;
    if (logicalIndex == m_nSortColumn) {
        DrawSortArrow(painter, r);
        textRect.setWidth(r.width() - kArrowWidth - m_nItemMargin);
    }
    const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (textRect.width() <= 0 || text.isEmpty())
        return;
    painter.setPen(m_crText);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, SectionAlignment(logicalIndex) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void CXHeaderCtrl::DrawSortArrow(QPainter& painter, const QRect& r) const
{
    const QPoint origin(r.left() + r.width() - kArrowWidth, r.top() + (r.height() - kArrowHeight) / 2);
    QPolygon outline;
    for (const QPoint& point : m_bSortAscending ? kUpArrow : kDownArrow)
        outline << origin + point;
    painter.setPen(QPen(QColor::fromRgb(kArrowGray), 1));
    painter.drawPolyline(outline);
}

QRect CXHeaderCtrl::SectionRect(int logicalIndex) const
{
    return QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height());
}

// Only the horizontal part counts: centred, right-aligned, or else left-aligned. The Size column's
// model asks for right alignment.
Qt::Alignment CXHeaderCtrl::SectionAlignment(int logicalIndex) const
{
    const QVariant data = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    Qt::Alignment alignment = defaultAlignment();
    if (data.metaType() == QMetaType::fromType<Qt::Alignment>())
        alignment = data.value<Qt::Alignment>();
    else if (data.isValid())
        alignment = Qt::Alignment(data.toInt());
    if (alignment & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (alignment & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

void CXHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // The default handling comes first: it ends a divider drag.
    QHeaderView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int item = SortingHitAt(event->position().toPoint());
    if (item < 0)
        return;
    if (item == m_nSortColumn) {
        m_bSortAscending = !m_bSortAscending;
    } else {
        m_nSortColumn = item;
        m_bSortAscending = true;
    }
    viewport()->update();
    NotifySort();
}

// A double click is taken as a second press, so the release that follows sorts once more; a double
// click on a divider therefore does not size the column to its contents.
void CXHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
}

int CXHeaderCtrl::SortingHitAt(const QPoint& p) const
{
    for (int item = 0; item < count(); ++item) {
        const QRect section = SectionRect(item);
        const bool inside = p.x() >= section.left() + kClickInsetX
            && p.x() < section.left() + section.width() - kClickInsetX
            && p.y() >= section.top() + kClickInsetY
            && p.y() < section.top() + section.height() - kClickInsetY;
        if (inside)
            return item;
    }
    return -1;
}

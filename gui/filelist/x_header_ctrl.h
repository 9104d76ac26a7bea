#pragma once

#include <QColor>
#include <QHeaderView>

class QPainter;

// The file list's column header. It is drawn flat in panel gray with thin separators and an
// outlined arrow on the sorted column, and it owns the list's sort state: a click on the sorted
// column reverses the direction, a click on another column sorts by it ascending, and each change
// is announced through SortFileList, which the main window answers by sorting its rows.
//
// The view that shows it must leave its own sorting off (setSortingEnabled(false), the default):
// the view would otherwise sort the model itself, behind this header's back. Columns stay resizable
// by their dividers.
class CXHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CXHeaderCtrl(QWidget* parent = nullptr);

    int SortColumn() const { return m_nSortColumn; }
    bool SortAscending() const { return m_bSortAscending; }

    // Asks for the list to be sorted by the current column and direction, under the wait cursor.
    // The receivers run before this returns (connect them directly, on this thread), so the list is
    // already sorted afterwards. Called after each sorting click and after rows have been added.
    void NotifySort();

signals:
    void SortFileList(int column, bool ascending);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawHeaderItem(QPainter& painter, const QRect& r, int logicalIndex) const;
    void DrawSortArrow(QPainter& painter, const QRect& r) const;
    QRect SectionRect(int logicalIndex) const;
    Qt::Alignment SectionAlignment(int logicalIndex) const;
    int SortingHitAt(const QPoint& p) const;

    int m_nSortColumn = 0;
    bool m_bSortAscending = true;
    const int m_nItemMargin = 6;
    const bool m_bDividerLines = true;
    // Taken once: the titles keep this colour even when the palette changes later.
    const QColor m_crText;
};

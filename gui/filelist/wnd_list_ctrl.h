#pragma once

#include <optional>

#include <QTableView>

#include "core/files/row_marks.h"

class QHeaderView;

// The file list control (1001 of the main dialog): a report of four columns over a model that
// holds no rows of its own, with whole rows selected, several at a time, on the panel gray. The
// selection and focus marks belong to row positions (RowMarks): what reorders the rows sets them
// again itself. The keyboard works on rows, not cells: Home and End go to the first and last row,
// Left and Right scroll, the focus frame goes round the whole row, and Delete asks for the
// selected rows to be removed. Shift with a click or a key selects from the anchor, the row last
// chosen without Shift or last set by SetMarks, to the new focus.
class CWndListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CWndListCtrl(QWidget* parent = nullptr);

    // Shows `model` under `header` (which the list takes over) with the columns' widths.
    void InsertColumns(QAbstractItemModel* model, QHeaderView* header);

    // What an empty list shows in its middle, so that a new user learns where files come from.
    void SetEmptyHint(const QString& hint);

    // Widens the Name column, where it is too narrow, until every row's file name shows whole.
    void FitNameColumn();

    RowMarks Marks() const;
    enum class Scroll { Keep, FocusIntoView };
    // Makes `marks` the selection and focus. The list keeps its scroll position, unless `scroll`
    // asks for the focused row to be brought into view (when not even part of it shows).
    void SetMarks(const RowMarks& marks, Scroll scroll);

signals:
    void DeleteRequested();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The Name column takes what the list gains or loses in width, never less than its names need.
    void resizeEvent(QResizeEvent* event) override;

private:
    // The move along the rows that `key` asks for, if any.
    static std::optional<CursorAction> RowMove(int key);
    void SelectFromAnchor(int row);
    void SetAnchorToFocus();

    void PaintEmptyHint();

    int m_anchor = -1;  // a row position; -1 for none
    QString m_emptyHint;
    int m_nameWidthNeeded = 0;
};

#pragma once

#include <QTableView>

#include "core/files/row_marks.h"

class QHeaderView;

// The file list control (1001 of the main dialog): a report of four columns over a model that
// holds no rows of its own, with whole rows selected, several at a time, on the panel gray. The
// selection and focus marks belong to row positions (RowMarks): what reorders the rows sets them
// again itself.
class CWndListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CWndListCtrl(QWidget* parent = nullptr);

    // Shows `model` under `header` (which the list takes over) with the columns' widths.
    void InsertColumns(QAbstractItemModel* model, QHeaderView* header);

    RowMarks Marks() const;
    enum class Scroll { Keep, FocusIntoView };
    // Makes `marks` the selection and focus. The list keeps its scroll position, unless `scroll`
    // asks for the focused row to be brought into view (when not even part of it shows).
    void SetMarks(const RowMarks& marks, Scroll scroll);
};

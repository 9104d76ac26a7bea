#pragma once

#include <QStyledItemDelegate>

// Draws the file list's cells as Qt's own delegate does, except that a path too long for the Name
// column is shortened in its folder part, never in its file name, so that rows of files deep in one
// folder still show which file each one is (the list makes the column wide enough for that), and
// that no cell draws a focus frame of its own: the list draws one round the whole focused row.
class PathItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Public so that the text a cell shows can be read without its pixels.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // The width the text of a cell laid out as `option` (with its icon) has.
    static int TextRoom(const QStyleOptionViewItem& option);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

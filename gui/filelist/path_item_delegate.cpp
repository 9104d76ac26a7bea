/*
 * Adjusts two steps of Qt's delegate: initStyleOption shortens the Name text to what TextRoom
 * measures, and paint clears the focus state on a copy of the option. The base paint calls
 * initStyleOption, so drawn cells get the shortened text.
 */
#include "gui/filelist/path_item_delegate.h"

#include <QApplication>
#include <QStyle>

#include "gui/filelist/file_list_model.h"
#include "gui/platform/elided_path.h"

void PathItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Runs first: it fills in the text and icon that TextRoom's layout depends on.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != FileListModel::kColumnName || option->text.isEmpty() || option->rect.isEmpty())
        return;
    option->text = ElidedFolder(option->text, option->fontMetrics, TextRoom(*option));
}

int PathItemDelegate::TextRoom(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside its rectangle less a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // A text rectangle 200 wide and a margin of 3 leave 194.
    return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * margin;
}

void PathItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
}

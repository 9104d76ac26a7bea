/*
 * Serves m_rows as a flat table whose cells are texts already stored in each entry, plus an icon
 * looked up by index. Changes of the row count are wrapped in Qt's begin and end calls; changes of
 * order go to the free functions on RowMarks and are then announced as changed data. Those
 * functions work on rows and marks together, so the caller has to set the marks on the view
 * afterwards.
 */
#include "gui/filelist/file_list_model.h"

#include <algorithm>
#include <climits>

#include "core/platform/path_text.h"
#include "core/resources/string_table.h"

namespace {

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Size reads right-aligned, in its cells and in its title; the rest left-aligned.
Qt::Alignment ColumnAlignment(int column)
{
    return (column == FileListModel::kColumnSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Each column's title, by column.
constexpr int kColumnTitles[FileListModel::kColumnCount] = {
    IDS_COLUMN_NAME,
    IDS_COLUMN_SIZE,
    IDS_COLUMN_MODIFIED,
    IDS_COLUMN_ATTRIBUTES,
};

}  // namespace

FileListModel::FileListModel(const FileIconList& icons, QObject* parent)
    : QAbstractTableModel(parent), m_icons(icons)
{
}

void FileListModel::AddRows(FileEntryArray rows)
{
    if (rows.IsEmpty())
        return;
    const int first = rowCount();
    // Qt wants the last row inclusive: 2 rows added to 3 are announced as 3 to 4. An empty batch
    // would put the last row before the first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(rows.Count()) - 1);
    for (FileEntry& row : rows)
        m_rows.Add(std::move(row));
    endInsertRows();
}

void FileListModel::RemoveAll()
{
    if (m_rows.IsEmpty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.Clear();
    endRemoveRows();
}

void FileListModel::RemoveMarkedRows(RowMarks& marks)
{
    if (marks.selected.empty())
        return;
    // The view is told that the list got shorter at its end, not which rows went: the marks before
    // the end stay on their positions, as the removal leaves them.
    const int count = rowCount();
    // With 10 rows and 3 marked, rows 7 to 9 are announced as gone. The size of `marks.selected`
    // is read before the call below can change the marks, and must equal the number of rows it
    // removes.
    beginRemoveRows({}, count - static_cast<int>(marks.selected.size()), count - 1);
    ::RemoveMarkedRows(m_rows, marks);
    endRemoveRows();
    // The rows left may have moved up under unchanged positions, so their cells must be read
    // again.
    Refresh();
}

bool FileListModel::MoveMarkedRowsUp(RowMarks& marks)
{
    return Reordered(::MoveMarkedRowsUp(m_rows, marks));
}

bool FileListModel::MoveMarkedRowsDown(RowMarks& marks)
{
    return Reordered(::MoveMarkedRowsDown(m_rows, marks));
}

bool FileListModel::SortKeepingMarks(const EntryOrder& order, RowMarks& marks)
{
    // Unlike the moves, a sort refreshes whatever comes back: the result tells about the focus,
    // not whether rows changed place.
    const bool focusFollowed = ::SortKeepingMarks(m_rows, order, marks);
    Refresh();
    return focusFollowed;
}

bool FileListModel::Reordered(bool moved)
{
    if (moved)
        Refresh();
    return moved;
}

void FileListModel::Refresh()
{
    // An empty list has no last cell: rowCount() - 1 would be -1 and give an invalid index.
    if (!m_rows.IsEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below a cell, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(m_rows.Count(), INT_MAX));
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_rows.Count())
        return {};
    const FileEntry& entry = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(entry, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The Name column may show its path shortened.
        if (index.column() == kColumnName)
            return CellText(entry, kColumnName);
        return {};
    case Qt::AccessibleTextRole:
        // A screen reader names a row by its file, not by the whole path.
        if (index.column() == kColumnName)
            return Utf8(path_text::FileName(entry.szPath));
        return {};
    case Qt::DecorationRole:
        if (index.column() == kColumnName) {
            // A row whose nImageIndex is -1 gets a null icon here and ends in the empty value
            // below.
            const QIcon icon = m_icons.Icon(entry.nImageIndex);
            if (!icon.isNull())
                return icon;
        }
        return {};
    case Qt::TextAlignmentRole:
        return ColumnAlignment(index.column()).toInt();
    default:
        return {};
    }
}

QString FileListModel::CellText(const FileEntry& entry, int column) const
{
    switch (column) {
    case kColumnName:
        return Utf8(entry.szPath);
    case kColumnSize:
        return Utf8(entry.szSizeText);
    case kColumnModified:
        return Utf8(entry.szModifiedText);
    case kColumnAttributes:
        return Utf8(entry.szInfoText);
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range test guards the lookup in kColumnTitles; a vertical header gets nothing, where
    // Qt's default would number the rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return LoadString(kColumnTitles[section]);
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(section).toInt();
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

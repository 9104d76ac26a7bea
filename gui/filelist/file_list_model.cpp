#include "gui/filelist/file_list_model.h"

#include <climits>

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

}  // namespace

FileListModel::FileListModel(const FileEntryArray& entries, const FileIconList& icons, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries), m_icons(icons)
{
}

void FileListModel::SetItemCount(std::size_t count)
{
    const int rows = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
    if (rows > m_count) {
        beginInsertRows({}, m_count, rows - 1);
        m_count = rows;
        endInsertRows();
    } else if (rows < m_count) {
        beginRemoveRows({}, rows, m_count - 1);
        m_count = rows;
        endRemoveRows();
    }
}

void FileListModel::Refresh()
{
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, kColumnCount - 1));
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // The count the view knows may run ahead of the rows while they change: such cells stay empty.
    if (!index.isValid() || index.row() >= m_count || static_cast<std::size_t>(index.row()) >= m_entries.GetSize())
        return {};
    const FileEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return CellText(entry, index.column());
    case Qt::DecorationRole:
        if (index.column() == kColumnName) {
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
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return LoadString(IDS_COLUMN_NAME + section);
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(section).toInt();
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

#pragma once

#include <QAbstractTableModel>

#include "core/files/file_entry_array.h"
#include "gui/filelist/file_icon_list.h"

// The file list's rows as the list control sees them. It keeps nothing of its own but the row
// count it was last told: every cell is read from the rows when the view asks for it, so a list of
// 100,000 files costs the rows alone. Whoever changes the rows tells the count (SetItemCount) and
// asks for a repaint (Refresh); rows added or dropped at the end leave the view's marks on their
// positions.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColumnName, kColumnSize, kColumnModified, kColumnAttributes, kColumnCount };

    // Both must outlive the model.
    FileListModel(const FileEntryArray& entries, const FileIconList& icons, QObject* parent = nullptr);

    void SetItemCount(std::size_t count);
    // Every cell may have changed: the view asks again for what it shows.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString CellText(const FileEntry& entry, int column) const;

    const FileEntryArray& m_entries;
    const FileIconList& m_icons;
    int m_count = 0;
};

#pragma once

#include <QAbstractTableModel>

#include "core/files/entry_order.h"
#include "core/files/file_entry_array.h"
#include "core/files/row_marks.h"
#include "gui/filelist/file_icon_list.h"

// The file list's rows, owned here, as the list control sees them. Every change of the rows goes
// through the model, so the view always hears of it. The view's selection belongs to row
// positions (RowMarks): rows added or dropped at the end leave the other marks where they are,
// and whatever moves rows gives the caller the marks to set again.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kColumnName, kColumnSize, kColumnModified, kColumnAttributes, kColumnCount };

    // `icons` must outlive the model.
    explicit FileListModel(const FileIconList& icons, QObject* parent = nullptr);

    const FileEntryArray& Rows() const { return m_rows; }

    // Appends `rows` at the end.
    void AddRows(FileEntryArray rows);
    void RemoveAll();
    // The list's row operations (core/files/row_marks.h) on the owned rows; `marks` comes back as
    // they describe, for the caller to set on the view.
    void RemoveMarkedRows(RowMarks& marks);
    bool MoveMarkedRowsUp(RowMarks& marks);
    bool MoveMarkedRowsDown(RowMarks& marks);
    bool SortKeepingMarks(const EntryOrder& order, RowMarks& marks);

    // Every cell may have changed: the view asks again for what it shows.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString CellText(const FileEntry& entry, int column) const;
    // Rows that moved within the list: the count stays, every cell is asked for again.
    bool Reordered(bool moved);

    FileEntryArray m_rows;
    const FileIconList& m_icons;
};

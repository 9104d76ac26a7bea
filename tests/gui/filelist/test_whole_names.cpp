// The Name column shows every file name whole, however long, in a list of thousands: the folder
// part gives way, and the column widens where the name alone is wider than it.
#include "gui/filelist/wnd_list_ctrl.h"

#include <cstdio>
#include <string>

#include <QHeaderView>

#include <gtest/gtest.h>

#include "gui/filelist/file_list_model.h"
#include "gui/filelist/path_item_delegate.h"
#include "gui/filelist/x_header_ctrl.h"

namespace {

constexpr int kRows = 5000;

// Names that differ only in their number, deep in one folder, some far wider than the column.
std::string PathOf(int i)
{
    char name[160];
    std::snprintf(name, sizeof name, i % 7 == 0 ? "IMG_20190812_153012_%05d-edited-for-the-family-album-print.jpg"
                                                : "IMG_20190812_153012_%05d.jpg",
                  i);
    return std::string("/home/me/A very long folder name for holidays/2019 summer by the sea/day two/") + name;
}

TEST(WholeNamesTest, EveryRowOfALongListShowsItsWholeFileName)
{
    FileIconList icons;
    FileListModel model(icons);
    CWndListCtrl list;
    list.resize(658, 185);
    list.InsertColumns(&model, new CXHeaderCtrl(&list));
    FileEntryArray rows;
    for (int i = 0; i < kRows; ++i) {
        FileEntry row;
        row.szPath = PathOf(i);
        row.nImageIndex = -1;
        rows.Add(row);
    }
    model.AddRows(std::move(rows));
    list.FitNameColumn();
    list.show();
    EXPECT_GT(list.horizontalHeader()->sectionSize(FileListModel::kColumnName), 270) << "the long names need room";

    const auto* delegate = qobject_cast<const PathItemDelegate*>(list.itemDelegate());
    ASSERT_TRUE(delegate);
    int shortened = 0;
    for (int i = 0; i < kRows; ++i) {
        const QModelIndex cell = model.index(i, FileListModel::kColumnName);
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.widget = &list;
        option.rect = list.visualRect(cell);
        delegate->initStyleOption(&option, cell);
        const std::string path = PathOf(i);
        const QString name = QString::fromStdString(path.substr(path.rfind('/')));
        ASSERT_TRUE(option.text.endsWith(name)) << i << ": " << option.text.toStdString();
        ASSERT_LE(option.fontMetrics.horizontalAdvance(option.text), PathItemDelegate::TextRoom(option)) << i;
        // The whole path stays the tip.
        ASSERT_EQ(model.data(cell, Qt::ToolTipRole).toString().toStdString(), path);
        shortened += option.text.size() < static_cast<qsizetype>(path.size()) ? 1 : 0;
    }
    EXPECT_EQ(shortened, kRows) << "the folder part gives way in every row";
}

// The column never narrows below what its names need, as the list grows and shrinks again.
TEST(WholeNamesTest, TheNameColumnFollowsTheListsWidthButKeepsItsNamesRoom)
{
    FileIconList icons;
    FileListModel model(icons);
    CWndListCtrl list;
    list.resize(658, 185);
    list.InsertColumns(&model, new CXHeaderCtrl(&list));
    list.show();
    QHeaderView* header = list.horizontalHeader();
    list.resize(858, 185);
    EXPECT_EQ(header->sectionSize(FileListModel::kColumnName), 470);
    list.resize(658, 185);
    EXPECT_EQ(header->sectionSize(FileListModel::kColumnName), 270);

    FileEntryArray rows;
    FileEntry row;
    row.szPath = PathOf(7);
    row.nImageIndex = -1;
    rows.Add(row);
    model.AddRows(std::move(rows));
    list.FitNameColumn();
    const int needed = header->sectionSize(FileListModel::kColumnName);
    EXPECT_GT(needed, 270);
    list.resize(458, 185);
    EXPECT_EQ(header->sectionSize(FileListModel::kColumnName), needed);
}

}  // namespace

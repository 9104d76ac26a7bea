// The file list at 100,000 rows: sorting by each column, scrolling, and adding 10,000 rows.
//
//   kestrova-bench-file-list names FILE    writes the rows' paths to FILE, one a line (for sort -V)
//   kestrova-bench-file-list make          makes the rows and nothing else (the baseline)
//   kestrova-bench-file-list sort COLUMN   makes the rows and sorts them once by COLUMN (0 to 3)
//   kestrova-bench-file-list list          shows the rows in the list control (offscreen), scrolls
//                                          through them and adds 10,000 rows as the main window does
//
// Rows are made from a fixed seed, so every run sorts the same list.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include <QApplication>
#include <QScrollBar>

#include "core/files/entry_order.h"
#include "gui/filelist/file_icon_list.h"
#include "gui/filelist/file_list_model.h"
#include "core/files/row_marks.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "gui/filelist/x_header_ctrl.h"

namespace {

constexpr std::size_t kRows = 100'000;
constexpr std::size_t kAddedRows = 10'000;

// Camera-style names in a few dozen folders, mixed letter case, sizes up to 8 GB.
FileEntryArray MakeRows(std::size_t count, unsigned seed)
{
    static const char* const kStems[] = {"IMG_", "DSC", "img", "Scan ", "photo-", "P"};
    static const char* const kExtensions[] = {"jpg", "JPG", "png", "tif", "CR2", "bmp"};
    std::mt19937_64 random(seed);
    FileEntryArray rows;
    for (std::size_t i = 0; i < count; ++i) {
        FileEntry row;
        row.szPath = "/home/user/Pictures/" + std::to_string(2000 + random() % 25) + "/Trip " +
                     std::to_string(random() % 40) + "/" + kStems[random() % 6] + std::to_string(random() % 100000) +
                     "." + kExtensions[random() % 6];
        row.nFileSize = random() % 8'000'000'000ull;
        row.szSizeText = std::to_string(row.nFileSize / 1024) + " KB";
        row.tModified = static_cast<std::int64_t>(random() % 1'700'000'000ull);
        row.szModifiedText = "2023-05-17 12:34:56";
        row.nWidth = static_cast<std::uint32_t>(random() % 8000 + 1);
        row.nHeight = static_cast<std::uint32_t>(random() % 6000 + 1);
        row.szInfoText = std::to_string(row.nWidth) + " x " + std::to_string(row.nHeight) + ", JPEG";
        rows.Add(std::move(row));
    }
    return rows;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int WriteNames(const char* file)
{
    std::ofstream out(file);
    for (const FileEntry& row : MakeRows(kRows, 1))
        out << row.szPath << '\n';
    return out ? 0 : 1;
}

int SortOnce(int column)
{
    FileEntryArray rows = MakeRows(kRows, 1);
    const auto start = std::chrono::steady_clock::now();
    EntryOrder(column, true).Sort(rows);
    std::printf("sorted %zu rows by column %d in %.1f ms\n", rows.Count(), column, MillisecondsSince(start));
    return 0;
}

// What the main window does with a long list: show it, page through it, and bring in new rows
// (icons, count, a sort by the header's column, selection kept).
int ShowList(int argc, char** argv)
{
    QApplication application(argc, argv);
    FileEntryArray entries = MakeRows(kRows, 1);
    FileIconList icons;
    icons.AssignIcons(entries, 0);
    FileListModel model(icons);
    model.AddRows(std::move(entries));
    CWndListCtrl list;
    list.resize(658, 185);
    auto* header = new CXHeaderCtrl(&list);
    list.InsertColumns(&model, header);
    QObject::connect(header, &CXHeaderCtrl::SortFileList, [&](int column, bool ascending) {
        RowMarks marks = list.Marks();
        model.SortKeepingMarks(EntryOrder(column, ascending), marks);
        list.SetMarks(marks, CWndListCtrl::Scroll::FocusIntoView);
    });
    list.show();
    list.SetMarks({{5, 6, 7}, 6}, CWndListCtrl::Scroll::Keep);

    auto start = std::chrono::steady_clock::now();
    header->NotifySort();
    list.repaint();
    std::printf("first sort and paint of %zu rows: %.1f ms\n", model.Rows().Count(), MillisecondsSince(start));

    QScrollBar* bar = list.verticalScrollBar();
    const int pages = 200;
    start = std::chrono::steady_clock::now();
    for (int page = 0; page < pages; ++page) {
        bar->setValue(bar->maximum() * page / (pages - 1));
        list.viewport()->grab();
    }
    const double scrolled = MillisecondsSince(start);
    std::printf("scrolling: %d pages painted across the list in %.1f ms (%.2f ms a page)\n", pages, scrolled,
                scrolled / pages);

    FileEntryArray added = MakeRows(kAddedRows, 2);
    start = std::chrono::steady_clock::now();
    const std::size_t first = model.Rows().Count();
    icons.AssignIcons(added, 0);
    model.AddRows(std::move(added));
    header->NotifySort();
    list.repaint();
    std::printf("adding %zu rows to %zu: icons, count, sort by name, paint: %.1f ms\n", kAddedRows, first,
                MillisecondsSince(start));
    return model.Rows().Count() == kRows + kAddedRows ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "names") == 0)
        return WriteNames(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "make") == 0)
        return MakeRows(kRows, 1).Count() == kRows ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "sort") == 0)
        return SortOnce(std::atoi(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "list") == 0)
        return ShowList(argc, argv);
    std::fprintf(stderr, "usage: %s names FILE | make | sort COLUMN | list\n", argv[0]);
    return 2;
}

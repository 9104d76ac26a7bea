/*
 * Checks what happens to row marks, a set of selected positions plus an optional focus position,
 * when a file list is moved, trimmed or sorted. Each test builds a small list, runs an operation
 * that alters list and marks in place, then reads the rows back as numbers or paths to compare the
 * order. Removal leaves the marks on their positions, while moves and sorts carry the selection
 * along with its rows.
 */
#include "core/files/row_marks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows named r0, r1, ... so that an order reads as a list of numbers.
FileEntryArray NumberedRows(std::size_t count)
{
    FileEntryArray rows;
    for (std::size_t i = 0; i < count; ++i) {
        FileEntry row;
        row.szPath = "r" + std::to_string(i);
        rows.Add(row);
    }
    return rows;
}

// Dropping the leading r leaves the original index, so the result shows where each row came from.
// It fits rows from NumberedRows only, since stoi throws when no digits follow.
std::vector<int> Numbers(const FileEntryArray& rows)
{
    std::vector<int> numbers;
    for (const FileEntry& row : rows)
        numbers.push_back(std::stoi(row.szPath.substr(1)));
    return numbers;
}

enum class Move { Up, Down, Remove };

struct EditCase {
    const char* what;
    Move move;
    RowMarks before;
    // False means the move was refused as a whole: with rows 0 and 2 selected, moving up leaves
    // row 2 in place too, although it has room above.
    bool moved;
    std::vector<int> order;
    // After a removal, positions past the new end are dropped: taking rows 1 and 3 out of five
    // leaves three, so position 1 stays selected, now on old row 2, while position 3 and the focus
    // on it vanish.
    RowMarks after;
};

TEST(RowMarksTest, UpDownAndRemoveMoveRowsAndMarks)
{
    const std::vector<int> unchanged{0, 1, 2, 3, 4};
    const EditCase cases[] = {
        {"up: nothing selected", Move::Up, {{}, 2}, false, unchanged, {{}, 2}},
        {"up: row 0 among the selection", Move::Up, {{0, 2}, 2}, false, unchanged, {{0, 2}, 2}},
        {"up: two adjacent rows, focus moves along", Move::Up, {{1, 2}, 2}, true, {1, 2, 0, 3, 4}, {{0, 1}, 1}},
        {"up: two apart", Move::Up, {{1, 3}, 3}, true, {1, 0, 3, 2, 4}, {{0, 2}, 2}},
        {"up: focus on an unselected row stays", Move::Up, {{2}, 4}, true, {0, 2, 1, 3, 4}, {{1}, 4}},
        {"down: last row among the selection", Move::Down, {{1, 4}, 1}, false, unchanged, {{1, 4}, 1}},
        {"down: nothing selected", Move::Down, {{}, {}}, false, unchanged, {{}, {}}},
        {"down: two adjacent rows", Move::Down, {{2, 3}, 2}, true, {0, 1, 4, 2, 3}, {{3, 4}, 3}},
        {"down: two apart, focus elsewhere", Move::Down, {{0, 2}, 4}, true, {1, 0, 3, 2, 4}, {{1, 3}, 4}},
        {"remove rows 1 and 3", Move::Remove, {{1, 3}, 3}, true, {0, 2, 4}, {{1}, {}}},
        {"remove keeps marks on positions", Move::Remove, {{0, 1}, 2}, true, {2, 3, 4}, {{0, 1}, 2}},
        {"remove all", Move::Remove, {{0, 1, 2, 3, 4}, 0}, true, {}, {{}, {}}},
    };
    for (const EditCase& c : cases) {
        FileEntryArray rows = NumberedRows(5);
        RowMarks marks = c.before;
        // RemoveMarkedRows sets no result here, so this start value stands and the removal cases
        // expect true.
        bool moved = true;
        switch (c.move) {
        case Move::Up:
            moved = MoveMarkedRowsUp(rows, marks);
            break;
        case Move::Down:
            moved = MoveMarkedRowsDown(rows, marks);
            break;
        case Move::Remove:
            RemoveMarkedRows(rows, marks);
            break;
        }
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(Numbers(rows), c.order) << c.what;
        EXPECT_EQ(marks.selected, c.after.selected) << c.what;
        EXPECT_EQ(marks.focus, c.after.focus) << c.what;
    }
}

FileEntryArray SizedRows(const std::vector<std::pair<std::string, std::uint64_t>>& rows)
{
    FileEntryArray array;
    for (const auto& [path, size] : rows) {
        FileEntry row;
        row.szPath = path;
        row.nFileSize = size;
        array.Add(row);
    }
    return array;
}

std::vector<std::string> Paths(const FileEntryArray& rows)
{
    std::vector<std::string> paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

TEST(RowMarksTest, SortLetsTheSelectionAndFocusFollowTheirFiles)
{
    FileEntryArray rows = SizedRows({{"a", 30}, {"b", 10}, {"c", 40}, {"d", 20}});
    RowMarks marks{{1, 2}, 2};
    // Ascending sizes put b (10) first and c (40) last, so selected rows 1 and 2 become 0 and 3,
    // and the focus on c goes to 3.
    EXPECT_TRUE(SortKeepingMarks(rows, EntryOrder(1, true), marks));
    EXPECT_EQ(Paths(rows), (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(marks, (RowMarks{{0, 3}, 3}));

    // A focus on a row that is not selected is no file's focus: it stays where it was.
    marks = {{0}, 1};
    EXPECT_FALSE(SortKeepingMarks(rows, EntryOrder(1, false), marks));
    EXPECT_EQ(Paths(rows), (std::vector<std::string>{"c", "a", "d", "b"}));
    EXPECT_EQ(marks, (RowMarks{{3}, 1}));
}

TEST(RowMarksTest, SortSelectsEveryRowOfASelectedPathAndFocusesTheFirst)
{
    // The same file can stand twice in the list (a folder and a file in it dropped together).
    FileEntryArray rows = SizedRows({{"x", 5}, {"dup", 1}, {"y", 3}, {"dup", 9}});
    RowMarks marks{{3}, 3};
    // Marks are matched by path, not by row: the dup of size 1 sorts first and the selected one of
    // size 9 last, yet both end up selected.
    EXPECT_TRUE(SortKeepingMarks(rows, EntryOrder(1, true), marks));
    EXPECT_EQ(Paths(rows), (std::vector<std::string>{"dup", "y", "x", "dup"}));
    EXPECT_EQ(marks, (RowMarks{{0, 3}, 0}));
}

}  // namespace

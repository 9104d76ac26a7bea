/*
 * Checks the row list's editing operations: removing by index, swapping, resizing and appending,
 * and that a refused call leaves the rows as they were.
 */
#include "core/files/file_entry_array.h"

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

FileEntryArray Rows(std::initializer_list<const char*> paths)
{
    FileEntryArray rows;
    for (const char* path : paths) {
        FileEntry entry;
        entry.szPath = path;
        rows.Add(entry);
    }
    return rows;
}

std::vector<std::string> PathsOf(const FileEntryArray& rows)
{
    std::vector<std::string> paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

using Paths = std::vector<std::string>;

TEST(FileEntryArrayTest, RemovingRowsKeepsTheOrderOfTheRest)
{
    FileEntryArray rows = Rows({"a", "b", "c", "d", "e"});
    // Indices count in the list as it stands before the call: 1 and 3 take out "b" and "d",
    // although "d" moves up once "b" is gone.
    const std::size_t selected[] = {1, 3};
    rows.RemoveRows(selected);
    EXPECT_EQ(PathsOf(rows), (Paths{"a", "c", "e"}));
    const std::size_t all[] = {0, 1, 2};
    rows.RemoveRows(all);
    EXPECT_TRUE(rows.IsEmpty());
}

TEST(FileEntryArrayTest, BadIndicesThrowAndChangeNothing)
{
    FileEntryArray rows = Rows({"a", "b", "c"});
    EXPECT_THROW(rows[3], std::out_of_range);
    EXPECT_THROW(rows.Swap(0, 3), std::out_of_range);
    // Past the end, given twice, and not ascending: each list is refused as a whole, so the valid
    // 1 and 2 in them remove nothing either.
    for (const std::vector<std::size_t>& bad : {std::vector<std::size_t>{3}, {1, 1}, {2, 1}})
        EXPECT_THROW(rows.RemoveRows(bad), std::out_of_range);
    EXPECT_EQ(PathsOf(rows), (Paths{"a", "b", "c"}));
}

TEST(FileEntryArrayTest, SizeAppendSwapAndEmpty)
{
    FileEntryArray rows = Rows({"a", "b"});
    rows[0].tModified = 5;
    // Growing adds default rows at the end and keeps the first two with their values; shrinking to
    // 2 cuts the new ones off again.
    rows.SetCount(4);
    EXPECT_EQ(rows.Count(), 4u);
    EXPECT_EQ(rows[3], FileEntry{});
    EXPECT_EQ(rows[0].tModified, 5);
    rows.SetCount(2);
    rows.Append(Rows({"c", "d"}));
    rows.Swap(0, 3);
    EXPECT_EQ(PathsOf(rows), (Paths{"d", "b", "c", "a"}));
    rows.Clear();
    EXPECT_EQ(rows.Count(), 0u);
}

}  // namespace

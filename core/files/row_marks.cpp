/*
 * Changes the entries and carries the row marks along, by index arithmetic for moves and removal,
 * by path for sorting. The selection must be ascending and within the list, since the edge tests
 * read only its first or last row.
 */
#include "core/files/row_marks.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

bool IsSelected(const RowMarks& marks, std::size_t row)
{
    return std::binary_search(marks.selected.begin(), marks.selected.end(), row);
}

}  // namespace

bool MoveMarkedRowsUp(FileEntryArray& entries, RowMarks& marks)
{
    if (marks.selected.empty() || marks.selected.front() == 0)
        return false;
    // Settled before the loop rewrites the selection: with rows 2 and 3 selected and the focus on
    // 3, the loop leaves 1 and 2, where 3 is not found.
    const bool focusMoves = marks.focus && IsSelected(marks, *marks.focus);
    // In ascending order each swap carries the row above past the selected one, so a run of
    // selected rows moves up as a block.
    for (std::size_t& row : marks.selected) {
        entries.Swap(row - 1, row);
        --row;
    }
    if (focusMoves)
        --*marks.focus;
    return true;
}

bool MoveMarkedRowsDown(FileEntryArray& entries, RowMarks& marks)
{
    if (marks.selected.empty() || marks.selected.back() + 1 >= entries.Count())
        return false;
    const bool focusMoves = marks.focus && IsSelected(marks, *marks.focus);
    // From the bottom, so a block keeps its order: for rows 1 and 2, swapping 2 with 3, then 1
    // with 2, lifts the row below over both.
    for (auto row = marks.selected.rbegin(); row != marks.selected.rend(); ++row) {
        entries.Swap(*row, *row + 1);
        ++*row;
    }
    if (focusMoves)
        ++*marks.focus;
    return true;
}

void RemoveMarkedRows(FileEntryArray& entries, RowMarks& marks)
{
    entries.RemoveRows(marks.selected);
    const std::size_t count = entries.Count();
    // Removing rows 1 and 3 of four leaves two: mark 1 stays, now on the former row 2, and mark 3
    // goes.
    std::erase_if(marks.selected, [count](std::size_t row) { return row >= count; });
    if (marks.focus && *marks.focus >= count)
        marks.focus.reset();
}

bool SortKeepingMarks(FileEntryArray& entries, const EntryOrder& order, RowMarks& marks)
{
    std::unordered_set<std::string> selectedPaths;
    for (const std::size_t row : marks.selected)
        selectedPaths.insert(entries[row].szPath);
    std::optional<std::string> focusedPath;
    if (marks.focus && IsSelected(marks, *marks.focus))
        focusedPath = entries[*marks.focus].szPath;

    order.Sort(entries);

    marks.selected.clear();
    bool focusFollowed = false;
    for (std::size_t row = 0; row < entries.Count(); ++row) {
        const std::string& path = entries[row].szPath;
        if (!selectedPaths.contains(path))
            continue;
        // Rows are visited in order, so the rebuilt selection is ascending again, as IsSelected
        // needs.
        marks.selected.push_back(row);
        if (focusedPath && !focusFollowed && path == *focusedPath) {
            marks.focus = row;
            focusFollowed = true;
        }
    }
    return focusFollowed;
}

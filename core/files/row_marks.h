#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/files/entry_order.h"
#include "core/files/file_entry_array.h"

// The list's marks by row index: which rows are selected and which one has the focus. The marks
// belong to row positions, not to files: whatever moves rows moves the marks explicitly, and a mark
// stays on its position when the rows under it change.
struct RowMarks {
    std::vector<std::size_t> selected;  // ascending, no repeats
    std::optional<std::size_t> focus;

    bool operator==(const RowMarks&) const = default;
};

// Up: every selected row moves up by one, taking its selection and, if it has it, the focus along.
// Nothing moves when no row is selected or row 0 is (a selection touching the top stays as it is).
// True when rows moved.
bool MoveMarkedRowsUp(FileEntryArray& entries, RowMarks& marks);
// Down: the mirror of Up; nothing moves when the last row is selected.
bool MoveMarkedRowsDown(FileEntryArray& entries, RowMarks& marks);

// Removes the selected rows; the later rows move up. The marks stay on their positions, as far as
// the shorter list reaches.
void RemoveMarkedRows(FileEntryArray& entries, RowMarks& marks);

// Sorts the rows and lets the selection follow its files: afterwards exactly the rows whose path
// equals a selected row's path are selected, and if the focused row was selected, the focus goes
// to the first row with its path. A focus on an unselected row stays on its position. True when
// the focus followed its file (it is then worth scrolling into view).
bool SortKeepingMarks(FileEntryArray& entries, const EntryOrder& order, RowMarks& marks);

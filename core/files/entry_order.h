#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/files/file_entry_array.h"
#include "core/files/natural_order.h"

// How names compare: as people read them, or byte by byte (case-sensitive, digits as characters).
enum class NameOrder { Natural, Bytes };

// Natural order when this process's collation can give it (digits by value, letter case ignored),
// else byte order. Probed once per process.
NameOrder AvailableNameOrder();

// The order of the file list's rows for one sort: a column (0 Name, 1 Size, 2 Modified,
// 3 Attributes; any other column leaves every row equal) and a direction.
class EntryOrder {
public:
    EntryOrder(int column, bool ascending, NameOrder names = AvailableNameOrder());

    // Sorts the rows. Rows that compare equal keep their relative order.
    void Sort(FileEntryArray& entries) const;
    // Where a sort by name puts rows of these paths: the positions in `paths`, in the sorted
    // order, before any row is read. The column is taken to be the name's.
    std::vector<std::size_t> NameOrderOf(const std::vector<std::string>& paths) const;

private:
    int m_column;
    bool m_ascending;
    NameOrder m_names;
    NaturalOrder m_natural;
};

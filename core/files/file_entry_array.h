#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/files/file_entry.h"

// The rows of the file list, indexed from 0. Held as a vector of values: rows move by move
// construction (a few pointer copies each), so sorting, swapping and removing 100,000 rows stay
// in the milliseconds and no row is allocated on its own.
class FileEntryArray {
public:
    using iterator = std::vector<FileEntry>::iterator;
    using const_iterator = std::vector<FileEntry>::const_iterator;

    std::size_t Count() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.empty(); }

    // Checked access: an index outside 0..Count()-1 is a programming error and throws
    // std::out_of_range.
    FileEntry& operator[](std::size_t index) { return m_rows.at(index); }
    const FileEntry& operator[](std::size_t index) const { return m_rows.at(index); }

    // Grows with empty rows or drops rows from the end.
    void SetCount(std::size_t count) { m_rows.resize(count); }
    void Add(FileEntry entry) { m_rows.push_back(std::move(entry)); }
    void Append(const FileEntryArray& other);
    // Removes the rows at `ascendingIndices` (strictly increasing, each within the array) in one
    // pass, so removing many selected rows of a long list stays linear.
    void RemoveRows(std::span<const std::size_t> ascendingIndices);
    void Swap(std::size_t a, std::size_t b);
    // Empties the array and frees its storage.
    void Clear();

    iterator begin() { return m_rows.begin(); }
    iterator end() { return m_rows.end(); }
    const_iterator begin() const { return m_rows.begin(); }
    const_iterator end() const { return m_rows.end(); }

private:
    std::vector<FileEntry> m_rows;
};

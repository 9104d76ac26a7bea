/*
 * Implements the row list's bulk edits on top of its vector.
 */
#include "core/files/file_entry_array.h"

#include <stdexcept>
#include <utility>

void FileEntryArray::Append(const FileEntryArray& other)
{
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
}

void FileEntryArray::RemoveRows(std::span<const std::size_t> ascendingIndices)
{
    // The whole list is checked before a row moves, so a bad index throws with the rows untouched.
    for (std::size_t i = 0; i < ascendingIndices.size(); ++i)
        if (ascendingIndices[i] >= m_rows.size() || (i > 0 && ascendingIndices[i] <= ascendingIndices[i - 1]))
            throw std::out_of_range("FileEntryArray::RemoveRows");
    std::size_t write = 0;
    std::size_t next = 0;
    // With five rows and indices {1, 3}, rows 2 and 4 move to slots 1 and 2, and the resize drops
    // the last two.
    for (std::size_t read = 0; read < m_rows.size(); ++read) {
        if (next < ascendingIndices.size() && ascendingIndices[next] == read) {
            ++next;
            continue;
        }
        if (write != read)
            m_rows[write] = std::move(m_rows[read]);
        ++write;
    }
    m_rows.resize(write);
}

void FileEntryArray::Swap(std::size_t a, std::size_t b)
{
    std::swap(m_rows.at(a), m_rows.at(b));
}

void FileEntryArray::Clear()
{
    // clear() would keep the capacity; the temporary takes it away and frees it.
    std::vector<FileEntry>().swap(m_rows);
}

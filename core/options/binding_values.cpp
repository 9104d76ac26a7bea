/*
 * Supplies the defaults and the file list columns that the settings binding works with.
 * FileListPaths and FileListRoots copy the rows in the same order, so one index names the same
 * file in both.
 */
#include "core/options/binding_values.h"

#include <QDir>
#include <QFile>

#include "core/files/file_entry_array.h"
#include "core/platform/path_text.h"

std::string DefaultOutputFolderItem()
{
    return path_text::Join(QFile::encodeName(QDir::homePath()).toStdString(), "VNT Kestrova Ouput");
}

const std::vector<std::string>& DefaultRenamePatterns()
{
    static const std::vector<std::string> patterns{"Image#####", "$P_#####", "$Y-$M-$D_#####", "*_tn"};
    return patterns;
}

std::vector<std::string> FileListPaths(const FileEntryArray& entries)
{
    std::vector<std::string> paths;
    paths.reserve(entries.Count());
    for (const FileEntry& entry : entries)
        paths.push_back(entry.szPath);
    return paths;
}

std::vector<std::string> FileListRoots(const FileEntryArray& entries)
{
    std::vector<std::string> roots;
    roots.reserve(entries.Count());
    for (const FileEntry& entry : entries)
        roots.push_back(entry.szRoot);
    return roots;
}

ShownHistory ShowHistoryOf(const HistorySlots& history, const std::string& text,
                           const std::vector<std::string>& defaults)
{
    ShownHistory shown{HistoryItems(history), text};
    // Either a text or a history item keeps the defaults out, so a stored text without a history
    // is shown with an empty list. The last test guards front().
    if (text.empty() && shown.items.empty() && !defaults.empty())
        shown = {defaults, defaults.front()};
    return shown;
}

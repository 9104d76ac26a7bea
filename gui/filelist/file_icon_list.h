#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <QFileIconProvider>
#include <QIcon>

#include "core/files/file_entry_array.h"

// The small icons of the list's rows. Icons come from the platform's icon provider on the UI
// thread only, once per file type (the lower-cased extension of the file name), so a list of
// 100,000 photos holds a handful of icons and rows keep just an index.
class FileIconList {
public:
    // The index of the icon for `path`, looked up on first use of its type; -1 when the platform
    // has no icon for it.
    int IndexFor(const std::string& path);
    // Sets nImageIndex of rows `first` to the end.
    void AssignIcons(FileEntryArray& entries, std::size_t first);
    // The icon at `index`; a null icon for -1 or an index never handed out.
    QIcon Icon(int index) const;

private:
    QFileIconProvider m_provider;
    std::unordered_map<std::string, int> m_indexByType;
    std::vector<QIcon> m_icons;
};

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "core/files/file_entry_array.h"

// Told about every file a batch leaves out, with the reason in a few words. Folders are never
// named: they are expanded, not left out.
using LeftOutReport = std::function<void(const std::string& path, std::string_view reason)>;

// Loads the PATHs of a headless batch as the Loading dialog would load them into an empty list:
// folders expanded, unsupported types filtered out, each file probed (a path given twice stays
// twice, as no row is listed yet). The rows come back in the order the window's list first shows:
// by name ascending (natural order, or byte order where natural order is unavailable), names
// that compare equal in the order they were found.
FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report = {},
                                 const QLocale& locale = QLocale::system());

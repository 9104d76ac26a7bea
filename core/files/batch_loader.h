#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "core/files/file_entry_array.h"

// Told about every file a batch leaves out, with the reason in a few words; `given` is true for a
// path given as it stands, false for a file found inside a folder. Folders are never named: they
// are expanded, not left out.
using LeftOutReport = std::function<void(const std::string& path, std::string_view reason, bool given)>;

// Loads the PATHs of a headless batch as the Loading dialog would load them into an empty list:
// folders expanded, files left out by their names (staging files, unsupported types), each file
// probed (a path given twice stays twice, as no row is listed yet). The rows come back in the
// order the window's list first shows: by name ascending (natural order, or byte order where
// natural order is unavailable), names that compare equal in the order they were found. `stop` is
// looked at before each file; a stop ends the load between files and returns no rows.
FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report = {},
                                 std::stop_token stop = {}, const QLocale& locale = QLocale::system());

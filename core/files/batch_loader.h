#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "core/files/file_entry_array.h"
#include "core/files/left_out.h"

// Loads the PATHs of a headless batch as the Loading dialog would load them into an empty list:
// folders expanded, files left out by their names (staging files, unsupported types), each file
// probed (a path given twice stays twice, as no row is listed yet). The rows come back in the
// order the window's list first shows: by name ascending (natural order, or byte order where
// natural order is unavailable), names that compare equal in the order they were found. `stop` is
// looked at before each file; a stop ends the load between files and returns no rows.
FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report = {},
                                 std::stop_token stop = {}, const QLocale& locale = QLocale::system());

#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>

#include "core/files/file_entry_array.h"
#include "core/files/folder_walk.h"
#include "core/files/left_out.h"

// Told while a batch loads, from the loading thread: how many paths are to be read, the given ones
// included (before the first read, and never fewer than the rows), then each row at its place in
// the rows returned, as soon as every row before it is known. A row waits only for the reads of
// the files sorting before it, never for later ones.
struct BatchListing {
    std::function<void(std::size_t count)> reading{};
    std::function<void(const FileEntry& row)> listed{};
};

// Loads the PATHs of a headless batch as the Loading dialog would load them into an empty list:
// folders expanded, files left out by their names (staging files, unsupported types), each file
// probed (a path given twice stays twice, as no row is listed yet). The rows come back in the
// order the window's list first shows: by name ascending (natural order, or byte order where
// natural order is unavailable), names that compare equal in the order they were found. `stop` is
// looked at before each file; a stop ends the load between files and returns no rows (rows told
// to `listing` before it stay told).
FileEntryArray LoadPathsForBatch(std::vector<std::string> paths, const LeftOutReport& report = {},
                                 std::stop_token stop = {}, const QLocale& locale = QLocale::system(),
                                 const WalkSkips& skips = {}, const BatchListing& listing = {});

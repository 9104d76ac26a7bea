#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QLocale>

#include "core/files/file_entry.h"
#include "core/files/file_entry_array.h"
#include "core/files/folder_walk.h"
#include "core/files/left_out.h"
#include "core/files/load_observer.h"

// What one loading run works on. The worker works on its own copies, never on the live list.
struct LoadFilesJob {
    std::vector<std::string> paths;       // as chosen or dropped; expanded and filtered in place
    FileEntryArray existing;              // the rows already listed, to leave out their files again
    QLocale locale = QLocale::system();   // for the size and date texts
    WalkSkips skips{};                    // the folders outputs go into, left out of the walk
};

// The worker: expands and filters the paths, leaves out listed files, reads each remaining file
// and returns the rows that could be read. Every file left out by its name or its read is told to
// `report`, in order; files already listed are not, since they are in the list. `stop` is looked
// at before each file and while a header is read, which it abandons; a stop drops everything read
// in this run and returns no rows (what was reported before it stays reported). Runs on any
// thread, with or without a user interface.
FileEntryArray LoadFilesThreadProc(LoadFilesJob job, LoadObserver& observer, std::stop_token stop = {},
                                   const LeftOutReport& report = {});

// Each path found inside a given folder, with its root (see FolderWalk).
using PathRoots = std::unordered_map<std::string, std::string>;

// Told of each path ExpandAndFilterPaths removes, with its NameRefusal.
using NameRefused = std::function<void(const std::string& path, std::string_view refusal)>;

// Replaces folders by the files inside them and removes every path left out by its name alone
// (see NameRefusal), telling `refused` of each. Order is kept.
void ExpandAndFilterPaths(std::vector<std::string>& paths, const NameRefused& refused = {},
                          const WalkSkips& skips = {}, PathRoots* roots = nullptr);

// Appends, after the paths present on entry, what a walk through the folders among them meets
// (see FolderWalk), one folder after the other. Paths this appends are not walked again. `roots`,
// where given, gets the root of each path appended (the first met, for one met twice).
void ExpandFolders(std::vector<std::string>& paths, const WalkSkips& skips = {}, PathRoots* roots = nullptr);

// Why a path is left out by its name alone, before anything is read: a file a run stages its
// results in, or an extension that is not a supported image type. Empty when the name passes.
std::string_view NameRefusal(std::string_view path);

// The text after the last '.' of the file's name; empty when it has none (a dot in a folder's name
// does not count).
std::string GetFileExtension(std::string_view path);

// The loader's extension test: the lower-cased extension occurs somewhere in the lower-cased
// "open" filter text. Deliberately loose (x.jp and x.files pass): the probe is the real test.
bool HasSupportedExtension(std::string_view path);

// Each listed row takes out at most one path equal to its own (letter case ignored): the first
// one left. A new file given twice in one batch therefore stays twice.
void RemoveListedPaths(std::vector<std::string>& paths, const FileEntryArray& existing);

// Reads one row: pings the image, then size and last-write time from the file system. Nothing
// when the library cannot identify the file as an image with a width and height; `whyNot`, where
// given, then says why in a few words (the library's own text when it has a useful one).
std::optional<FileEntry> ReadFileEntry(const std::string& path, const QLocale& locale = QLocale::system(),
                                       std::string* whyNot = nullptr);

// How ReadFileEntries tells of each file, in order: its turn comes (its header may be read ahead
// of it), then its row or why there is none.
struct EntryReads {
    std::function<void(std::size_t index)> started;
    std::function<void(std::size_t index, std::optional<FileEntry> row, const std::string& whyNot)> done;
};

// Reads each of `paths` as ReadFileEntry does, after NameRefusal, the headers in batches read side
// by side by a few decoders of the shared pool; the reports still come in list order, from the
// calling thread. Each header read is kept for the file's conversion (KnownHeaders). False when a
// stop landed, between two files or during a header read, which it abandons; nothing is reported
// after it.
bool ReadFileEntries(const std::vector<std::string>& paths, const QLocale& locale, const EntryReads& reads,
                     std::stop_token stop);

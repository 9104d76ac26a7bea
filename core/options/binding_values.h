#pragma once

#include <string>
#include <vector>

class FileEntryArray;

// What the settings binding puts into the controls when a record brings nothing, and what it takes
// from the file list.

// The output folder offered when a record has neither a folder nor a history: a folder of that
// name in the user's home folder.
std::string DefaultOutputFolderItem();

// The rename patterns offered when a record has neither a pattern nor a history; the first one is
// also the text.
const std::vector<std::string>& DefaultRenamePatterns();

// The full path of every row, in list order: the run converts them in this order and numbers
// them by it.
std::vector<std::string> FileListPaths(const FileEntryArray& entries);

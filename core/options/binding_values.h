#pragma once

#include <string>
#include <vector>

#include "core/options/combo_history.h"

class FileEntryArray;

// What the settings binding puts into the controls when a record brings nothing, and what it takes
// from the file list.

// The output folder offered when a record has neither a folder nor a history: a folder of that
// name in the user's home folder.
std::string DefaultOutputFolderItem();

// The rename patterns offered when a record has neither a pattern nor a history; the first one is
// also the text.
const std::vector<std::string>& DefaultRenamePatterns();

// What a history box offers for a record's text field and its history: the history's items and
// the field's text, or `defaults` with the first of them as the text when the record has neither
// (a record never taken from the window). A run takes the same text, so the window and the
// command fill in the same defaults.
struct ShownHistory {
    std::vector<std::string> items;
    std::string text;
};
ShownHistory ShowHistoryOf(const HistorySlots& history, const std::string& text,
                           const std::vector<std::string>& defaults);

// The full path of every row, in list order: the run converts them in this order and numbers
// them by it.
std::vector<std::string> FileListPaths(const FileEntryArray& entries);
// The root of every row (FileEntry::szRoot), in list order.
std::vector<std::string> FileListRoots(const FileEntryArray& entries);

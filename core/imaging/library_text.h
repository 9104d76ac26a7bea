#pragma once

#include <string>
#include <utility>
#include <vector>

// What the imaging library says, as the rest of the program reads it; no library header needed.

// False for an empty text and for the library's generic "no images defined", which it gives when
// a reader gave up without a word of its own (as for a picture over the size policy): the caller
// then says what it knows instead.
bool IsUsefulLibraryText(const std::string& text);

// `text` with every name we gave the library (first) replaced by the user's name for it (second).
std::string WithUserNames(std::string text, const std::vector<std::pair<std::string, std::string>>& names);

#pragma once

#include <string>
#include <vector>

#include "core/record/project_config.h"

// A history is eight 260-byte text slots of the settings record; while the program runs its combo
// box holds the working copy, which may grow beyond eight items. These move the items between the
// two and keep a text at most once, at the top.

using HistorySlots = char[kHistorySlots][kTextFieldSize];

// The items a history shows: its non-empty slots in order, so empty slots close up.
std::vector<std::string> HistoryItems(const HistorySlots& history);

// Stores the first eight items: each non-empty one goes into the next slot, starting with slot 0;
// slots after the last one written keep what they held. An item too long for a slot is left out
// like an empty one, since a cut folder or pattern would be a different one.
void StoreHistory(const std::vector<std::string>& items, HistorySlots& history);

// Removes every item equal to `text` ignoring letter case, then puts `text` first; the others keep
// their order.
void MoveToTop(std::vector<std::string>& items, const std::string& text);

// Letter case is ignored for texts that are valid UTF-8; other byte strings must match exactly.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

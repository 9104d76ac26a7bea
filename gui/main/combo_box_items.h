#pragma once

#include <string>
#include <vector>

class QComboBox;

// The folder and pattern combo boxes hold byte strings (paths need not be UTF-8) but show text.
// Each item carries its bytes beside its text, and the edit field remembers the bytes it was last
// given, so a name that is not valid UTF-8 comes back unchanged unless the user edits it.

// Replaces every item of `combo` by `items`, in order; the edit field is left as it is.
void SetComboItems(QComboBox* combo, const std::vector<std::string>& items);
std::vector<std::string> ComboItems(const QComboBox* combo);

// The edit field's text as bytes, and the other way.
std::string ComboEditText(const QComboBox* combo);
void SetComboEditText(QComboBox* combo, const std::string& text);

// Every item of the open list is `pixels` high.
void SetComboItemHeight(QComboBox* combo, int pixels);

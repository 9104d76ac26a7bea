#pragma once

#include <string>

#include <QString>

// A byte-string text (a path, a reason) for a list of one item a line: shown as it is, except that
// a control character (a newline in a file name) would break the line and shows as '?'.
QString OneLineText(const std::string& text);

#pragma once

#include <cstdint>
#include <string>

#include <QLocale>

// The display texts of a row, as UTF-8. The locale defaults to the system's; tests pass their own.

// The Size column: whole kibibytes plus one (so 1,024 bytes show "2 KB"; this is a count of
// started blocks as users know it, not rounding), grouped by the locale, or "0 KB" for an empty
// file.
std::string FormatSizeText(std::uint64_t size, const QLocale& locale = QLocale::system());

// The Modified column: the local date and time in the locale's short form, or "Invalid DateTime"
// when the time cannot be converted.
std::string FormatModifiedText(std::int64_t secondsSinceEpoch, const QLocale& locale = QLocale::system());

// The Attributes column: "%dx%d %s" of width, height and the library's format name.
std::string FormatInfoText(std::uint32_t width, std::uint32_t height, const char* format);

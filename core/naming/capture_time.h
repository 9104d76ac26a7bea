#pragma once

#include <ctime>
#include <optional>
#include <string_view>

// When a photo was taken, as the names built from it show it: the camera's own wall clock, with
// no time zone and no offset applied.
struct CaptureTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CaptureTime&) const = default;
};

// The time of an EXIF date text, "YYYY:MM:DD HH:MM:SS" (anything after the seconds is left alone);
// none for another form or a field out of its range, as the blank or zero dates cameras without a
// set clock write.
std::optional<CaptureTime> ParseCaptureTime(std::string_view text);

// `when` in the machine's local time, or in UTC: what stands in for a photo without a capture
// date (its file's modification time). None when the time cannot be expressed.
std::optional<CaptureTime> CaptureTimeAt(std::time_t when, bool utc);

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/decoding/image_decoder.h"

// An output within the options' maxBytes: the picture is converted once into memory, then written
// at one quality after another, each time with its metadata settled, until the highest quality
// that fits is found. The library's own size targets are not used: its JPEG one cannot count the
// metadata written after it, and its WebP one aims at the size rather than staying within it.

// True when `options` limit the size of the output `outputName`: a JPEG or WebP one.
bool LimitsSize(const OutputOptions& options, const std::string& outputName);

// The quality found, the size of the largest file it wrote, whether that is within the limit, and
// the quality last written.
struct QualityChoice {
    int quality = 0;
    std::uint64_t bytes = 0;
    bool fits = false;
    int lastWritten = 0;
};

// The highest quality from `lowest` to `highest` whose output is at most `limit` bytes; `lowest`,
// not fitting, when none is. `write(q)` writes the output at q and gives its size, none when the
// write failed, which ends the search. `highest` first (what a limit well above the file costs),
// then a bisection below it: 1 + ceil(log2(highest - lowest + 1)) writes at most, 7 for 30 to 90.
std::optional<QualityChoice> ChooseQuality(std::uint64_t limit, int lowest, int highest,
                                           const std::function<std::optional<std::uint64_t>(int)>& write);

// What a conversion within the size limit needs of its decoder.
struct SizedSteps {
    // Runs a convert command; its outcome in the user's terms.
    std::function<ConvertOutcome(const std::vector<std::string>&)> run;
    // Settles the metadata of the files written (SettleOutputMetadata).
    std::function<ConvertOutcome()> settle;
    // The files the last write made: the output, or its numbered frames.
    std::function<std::vector<std::string>()> written;
};

// Runs the convert command `args` (its last element the output `outputName`) with the picture
// kept in memory instead, then writes the output within the options' maxBytes as above. A file
// that cannot come within it is written at minQuality with a warning, or fails, as the options ask.
ConvertOutcome ConvertWithinSize(std::vector<std::string> args, const OutputOptions& options, const SizedSteps& steps);

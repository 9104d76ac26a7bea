#pragma once

#include <string_view>

// What a run stages its results under in an output folder, named so that anything walking that
// folder (a later run's loader, a stale-temp sweep) knows it for ours and never takes it as an
// input. Older runs staged loose files without the leading dot; they are ours too.
inline constexpr std::string_view kStagingPrefix = ".kestrova-part-";

inline bool IsStagingName(std::string_view fileName)
{
    constexpr std::string_view kOlderPrefix = "kestrova-part-";
    return fileName.starts_with(kStagingPrefix) || fileName.starts_with(kOlderPrefix);
}

#pragma once

#include <functional>
#include <string>
#include <string_view>

// Told about every file a load leaves out, with the reason in a few words; `given` is true for a
// path given as it stands, false for a file found inside a folder. Folders are never named: they
// are expanded, not left out.
using LeftOutReport = std::function<void(const std::string& path, std::string_view reason, bool given)>;

// Tells `report` (when set) of `path`, left out for `reason`: a path that is not there is reported
// as such whatever the reason, and a folder not at all.
void ReportLeftOut(const LeftOutReport& report, const std::string& path, std::string_view reason, bool given);

// One file a load left out, as ReportLeftOut told it.
struct LeftOutFile {
    std::string path;
    std::string reason;
    bool given = false;
};

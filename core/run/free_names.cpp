#include "core/run/free_names.h"

#include <unordered_map>
#include <unordered_set>

#include "core/platform/path_text.h"

using path_text::SameFileKey;

std::string KeepBothName(const std::string& path, int number)
{
    const auto dot = path_text::LastDot(path);
    const std::size_t baseSize = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, baseSize) + "_" + std::to_string(number) + path.substr(baseSize);
}

void GiveFreeNames(std::vector<PlannedFile>& files)
{
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> lastReader;
    for (const PlannedFile& file : files) {
        taken.insert(SameFileKey(file.output));
        taken.insert(SameFileKey(file.input));
        lastReader[SameFileKey(file.input)] = file.index;
    }
    std::unordered_set<std::string> earlier;
    for (PlannedFile& file : files) {
        const std::string key = SameFileKey(file.output);
        const auto reader = lastReader.find(key);
        const bool clashes = earlier.contains(key) || (reader != lastReader.end() && reader->second > file.index);
        for (int number = 1; clashes && number <= kMostKeepBothNumbers; ++number) {
            const std::string candidate = KeepBothName(file.output, number);
            if (taken.insert(SameFileKey(candidate)).second) {
                file.takenName = file.output;
                file.output = candidate;
                break;
            }
        }
        earlier.insert(SameFileKey(file.output));
    }
}

#include "core/run/free_names.h"

#include <unordered_map>
#include <unordered_set>

#include <algorithm>

#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/run_claims.h"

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

std::vector<std::string> NamesUnder(const std::string& output, std::size_t count)
{
    if (count <= 1)
        return {output};
    std::vector<std::string> names;
    for (std::size_t frame = 0; frame < count; ++frame)
        names.push_back(path_text::NumberedName(output, frame));
    return names;
}

std::optional<FreeOutput> FreeOutputOnDisk(const PlannedFile& file, std::size_t count, const RunClaims& claims,
                                           int from)
{
    const std::string& base = file.takenName.empty() ? file.output : file.takenName;
    for (int number = from; number <= kMostKeepBothNumbers; ++number) {
        std::vector<std::string> names = NamesUnder(number == 0 ? file.output : KeepBothName(base, number), count);
        const auto ours = [&](const std::string& name) { return claims.LeftBy(name, file.index); };
        const bool taken = std::ranges::any_of(names, [&](const std::string& name) {
            return (PathExists(name) && !ours(name)) || claims.Conflict(name, file.index) ||
                   (number > 0 && claims.Planned(name));
        });
        if (!taken) {
            const bool replacesOwn = std::ranges::any_of(names, ours);
            return FreeOutput{number, std::move(names), replacesOwn};
        }
    }
    return std::nullopt;
}

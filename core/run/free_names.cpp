/*
 * Settles numbered names at two moments. Over the whole plan, GiveFreeNames rewrites clashing
 * outputs in the file list, comparing path keys without looking at the disk. When results are
 * placed, FreeOutputOnDisk tests names against the disk and the run's claims, leaving the plan
 * unchanged. The two meet in takenName: the first stores the unnumbered name there, and the second
 * counts on from it.
 */
#include "core/run/free_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <algorithm>

#include "core/platform/path_text.h"
#include "core/run/file_status.h"
#include "core/run/run_claims.h"

using path_text::SameFileKey;

// The number goes before the last dot, so b.png with 2 becomes b_2.png; without a dot it goes at
// the end.
std::string KeepBothName(const std::string& path, int number)
{
    const auto dot = path_text::LastDot(path);
    const std::size_t baseSize = dot == std::string::npos ? path.size() : dot;
    return path.substr(0, baseSize) + "_" + std::to_string(number) + path.substr(baseSize);
}

namespace {

// The names of `file`'s outputs.
std::vector<std::string*> NamesOf(PlannedFile& file)
{
    std::vector<std::string*> names{&file.output};
    for (PlannedOutput& more : file.moreOutputs)
        names.push_back(&more.output);
    return names;
}

// Index 0 is the file's own output and i is moreOutputs[i - 1], the order NamesOf lists them in.
std::string* TakenNameOf(PlannedFile& file, std::size_t output)
{
    return output == 0 ? &file.takenName : &file.moreOutputs[output - 1].takenName;
}

}  // namespace

// A file of several outputs takes one number for all of them, the first that frees every one.
void GiveFreeNames(std::vector<PlannedFile>& files)
{
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> lastReader;
    // Every output and source is gathered before any renaming, so a new number cannot land on a
    // name that a later file writes or reads.
    for (PlannedFile& file : files) {
        for (const std::string* name : NamesOf(file))
            taken.insert(SameFileKey(*name));
        taken.insert(SameFileKey(file.input));
        lastReader[SameFileKey(file.input)] = file.index;
    }
    std::unordered_set<std::string> earlier;
    for (PlannedFile& file : files) {
        const std::vector<std::string*> names = NamesOf(file);
        const bool clashes = std::any_of(names.begin(), names.end(), [&](const std::string* name) {
            const std::string key = SameFileKey(*name);
            const auto reader = lastReader.find(key);
            // A source read by this file itself or by an earlier one is no clash; only a later
            // reader would lose its input.
            return earlier.contains(key) || (reader != lastReader.end() && reader->second > file.index);
        });
        for (int number = 1; clashes && number <= kMostKeepBothNumbers; ++number) {
            const bool free = std::none_of(names.begin(), names.end(), [&](const std::string* name) {
                return taken.contains(SameFileKey(KeepBothName(*name, number)));
            });
            if (!free)
                continue;
            // The old name must be saved before it is overwritten, as the pointers lead into the
            // plan itself. If no number is free, the names stay unchanged.
            for (std::size_t i = 0; i < names.size(); ++i) {
                *TakenNameOf(file, i) = *names[i];
                *names[i] = KeepBothName(*names[i], number);
                taken.insert(SameFileKey(*names[i]));
            }
            break;
        }
        for (const std::string* name : names)
            earlier.insert(SameFileKey(*name));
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

std::optional<FreeOutput> FreeOutputOnDisk(const PlannedFile& file, const std::vector<std::size_t>& counts,
                                           const RunClaims& claims, int from)
{
    const std::vector<PlannedOutput> outputs = OutputsOf(file);
    for (int number = from; number <= kMostKeepBothNumbers; ++number) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < outputs.size() && i < counts.size(); ++i) {
            const PlannedOutput& output = outputs[i];
            // Numbering restarts from the unnumbered name: x.png already planned as x_1.png goes
            // on to x_2.png, not x_1_2.png.
            const std::string& base = output.takenName.empty() ? output.output : output.takenName;
            const std::vector<std::string> own =
                NamesUnder(number == 0 ? output.output : KeepBothName(base, number), counts[i]);
            names.insert(names.end(), own.begin(), own.end());
        }
        const auto ours = [&](const std::string& name) { return claims.LeftBy(name, file.index); };
        const bool taken = std::ranges::any_of(names, [&](const std::string& name) {
            return (PathExists(name) && !ours(name)) || claims.Conflict(name, file.index) ||
                   (number > 0 && claims.Planned(name));
        });
        if (!taken) {
            // Lets the caller replace files this one left in an earlier try.
            const bool replacesOwn = std::ranges::any_of(names, ours);
            return FreeOutput{number, std::move(names), replacesOwn};
        }
    }
    return std::nullopt;
}

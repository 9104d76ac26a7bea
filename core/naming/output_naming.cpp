/*
 * Turns an input path into an output path in steps that build on one another: BuildOutputPath
 * swaps the extension, then the folder, then expands the rename pattern on the path so far.
 * ExpandRenamePattern splits that path, scans the pattern from left to right and lets helpers
 * supply the text of the tokens. PatternReadsClock and NamesNeedCaptureTimes look for time tokens
 * without expanding them. They share TimeFormat with the expansion, so a new time letter belongs
 * there and in CaptureField.
 */
#include "core/naming/output_naming.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include <QString>

#include "core/naming/output_tree.h"
#include "core/platform/path_text.h"
#include "core/platform/text_case.h"
#include "core/record/output_texts.h"

namespace {

// `number` in at least `digits` characters, padded with zeros after any sign; as many as the
// pattern asks for, since a cut run would give every file the same name.
std::string FormatNumber(int number, int digits)
{
    // The first call measures, the second writes; the extra character is room for the terminator
    // and is dropped again. The width is a minimum and counts the sign: 7 in 5 gives 00007, -7 in
    // 3 gives -07, and 123456 in 5 keeps its six digits.
    const int length = std::snprintf(nullptr, 0, "%0*d", digits, number);
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%0*d", digits, number);
    text.pop_back();
    return text;
}

// "%Y", "%m", ... for the letter after '$', or null when the letter is not a time token.
const char* TimeFormat(char letter)
{
    switch (letter) {
    case 'Y': return "%Y";
    case 'M': return "%m";
    case 'D': return "%d";
    case 'H': return "%H";
    // M is taken by the month, so minutes go by N.
    case 'N': return "%M";
    case 'S': return "%S";
    default: return nullptr;
    }
}

std::string FormatTime(const char* format, std::time_t now)
{
    std::tm local{};
    if (!localtime_r(&now, &local))
        return {};
    std::array<char, 32> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &local);
    return std::string(buffer.data(), length);
}

// The digits of the capture time field a time letter names after "$C".
std::string CaptureField(char letter, const CaptureTime& time)
{
    const std::pair<char, int> fields[] = {{'Y', time.year},   {'M', time.month},  {'D', time.day},
                                           {'H', time.hour},   {'N', time.minute}, {'S', time.second}};
    for (const auto& [name, value] : fields)
        if (name == letter)
            return FormatNumber(value, name == 'Y' ? 4 : 2);
    return {};
}

// The length of the photo token at `at` of the upper-cased pattern ("$F" 2, "$CY" 3), appending
// its text; 0 when none starts there.
std::size_t PhotoToken(const std::string& upper, std::size_t at, const PhotoFacts& photo, std::string& result)
{
    if (upper.compare(at, 2, "$F") == 0) {
        result += photo.sourceFolder;
        return 2;
    }
    // "$C" is a token only with a time letter after it; on 0 the caller copies the "$" and goes on
    // at the C.
    if (upper.compare(at, 2, "$C") != 0 || at + 2 >= upper.size() || !TimeFormat(upper[at + 2]))
        return 0;
    // Without a capture time nothing is added, but the three characters are still consumed, so
    // "$CY" does not end up in the name.
    if (photo.captured)
        result += CaptureField(upper[at + 2], *photo.captured);
    return 3;
}

// hasFolder tells "/x.jpg", whose folder is the empty text, from "x.jpg", which has none. For
// "/cards/trip/x.jpg" the folder is "/cards/trip", the parent "trip", the title "x" and the
// extension "jpg".
struct PathParts {
    bool hasFolder = false;
    std::string folder;
    std::string parent;
    std::string title;
    std::string extension;
};

PathParts SplitPath(const std::string& path)
{
    PathParts parts;
    const auto separator = path_text::LastSeparator(path);
    const auto dot = path_text::LastDot(path);
    if (separator != std::string::npos) {
        parts.hasFolder = true;
        parts.folder = path.substr(0, separator);
        const auto parentSeparator = path_text::LastSeparator(parts.folder);
        if (parentSeparator != std::string::npos)
            parts.parent = parts.folder.substr(parentSeparator + 1);
        parts.title = path.substr(separator + 1, dot == std::string::npos ? std::string::npos : dot - separator - 1);
    }
    if (dot != std::string::npos)
        parts.extension = path.substr(dot + 1);
    return parts;
}

}  // namespace

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    // A name without one gets the new extension added: left as it is, the output would be the
    // source itself, written over in another format.
    const auto dot = path_text::LastDot(path);
    if (dot == std::string::npos)
        return path + '.' + extension;
    return path.substr(0, dot + 1) + extension;
}

std::string ReplaceFolder(const std::string& path, const std::string& folder)
{
    const auto separator = path_text::LastSeparator(path);
    if (separator == std::string::npos)
        return path;
    // A folder that ends in a separator takes the name without one; otherwise the path's own
    // separator comes along. "/out/" and "/out" both give "/out/x.jpg".
    if (!folder.empty() && folder.back() == kPathSeparator)
        return folder + path.substr(separator + 1);
    return folder + path.substr(separator);
}

std::string ExpandRenamePattern(const std::string& path, const std::string& pattern, int number,
                                std::time_t now, const PhotoFacts* photo)
{
    const PathParts parts = SplitPath(path);
    // The pattern's letters are matched in upper case.
    const std::string upper = text_case::Upper(pattern);
    std::string result;
    // The branches move i past what they consumed. Literal text is copied from the upper-cased
    // pattern, so "Image#####" with number 7 gives IMAGE00007.
    for (std::size_t i = 0; i < upper.size();) {
        const char c = upper[i];
        if (c == '$' && i + 1 < upper.size()) {
            const char letter = upper[i + 1];
            if (const std::size_t token = photo ? PhotoToken(upper, i, *photo, result) : 0) {
                i += token;
            } else if (letter == 'P') {
                result += parts.parent;
                i += 2;
            } else if (const char* format = TimeFormat(letter)) {
                result += FormatTime(format, now);
                i += 2;
            } else {
                // Just the "$" is consumed, so the character after it is still read on its own:
                // "$*" gives "$" and the title.
                result += '$';
                ++i;
            }
        } else if (c == '*') {
            result += parts.title;
            ++i;
        } else if (c == '#') {
            // A whole run of "#" is one number with the run's length as its width; a second run
            // repeats the number.
            std::size_t run = i;
            while (run < upper.size() && upper[run] == '#')
                ++run;
            result += FormatNumber(number, static_cast<int>(run - i));
            i = run;
        } else {
            result += c;
            ++i;
        }
    }
    // A bare file name stays relative: a separator in front of it would put it at the root.
    const std::string prefix = parts.hasFolder ? parts.folder + kPathSeparator : std::string();
    return prefix + result + '.' + parts.extension;
}

bool PatternReadsClock(const std::string& pattern)
{
    const std::string upper = text_case::Upper(pattern);
    // Looks at neighbouring pairs, so "$CY" does not count: its Y follows a C, not the "$".
    for (std::size_t i = 0; i + 1 < upper.size(); ++i)
        if (upper[i] == '$' && TimeFormat(upper[i + 1]))
            return true;
    return false;
}

bool NamesNeedCaptureTimes(const ProjectConfig& config, const OutputOptions& options)
{
    if (!config.rename || !options.photoTokens)
        return false;
    const std::string upper = text_case::Upper(RenamePatternOf(config, options));
    for (std::size_t at = upper.find("$C"); at != std::string::npos; at = upper.find("$C", at + 1))
        if (at + 2 < upper.size() && TimeFormat(upper[at + 2]))
            return true;
    return false;
}

std::string BuildOutputPath(const std::string& inputPath, const ProjectConfig& config, const OutputOptions& options,
                            int index, std::time_t now, const std::string& root,
                            const std::optional<CaptureTime>& captured)
{
    // Split from inputPath, not from the path changed below, or "$F" would name the output folder.
    const PhotoFacts photo{SplitPath(inputPath).parent, captured};
    std::string path = inputPath;
    if (config.changeFormat)
        path = ReplaceExtension(path, FieldText(config.outputFormat.extension));
    if (const std::optional<OutputPlace> place = PlaceOutput(inputPath, root, config, options))
        path = ReplaceFolder(path, place->folder);
    else if (config.changeFolder)
        path = ReplaceFolder(path, OutputFolderOf(config, options));
    // Comes last because it reads the folder, parent and extension from the path as changed above.
    // The number is summed as unsigned, since a signed sum past the int range would be undefined;
    // this one wraps. A start of 10 gives the file at index 2 the number 12.
    if (config.rename)
        path = ExpandRenamePattern(path, RenamePatternOf(config, options),
                                   static_cast<int>(static_cast<unsigned>(config.sequenceStart) + static_cast<unsigned>(index)),
                                   now, options.photoTokens ? &photo : nullptr);
    return path;
}

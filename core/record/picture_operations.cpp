/*
 * Reads and writes the text forms of anchors, crop ratios and crop margins, and checks padding
 * colours. The two crop parsers cut a text with Split and pass each number through Whole, so a
 * stray character or an empty part refuses the whole text. An empty text is valid and stands for
 * no cut, which is also what the writers give for it, so that a written value reads back as the
 * same cut.
 */
#include "core/record/picture_operations.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr int kLargestRatioSide = 100000;
constexpr int kLargestMargin = 1000000;

// Takes the number only when it fills the whole text: "12px", " 12" and "+12" are refused, and a
// number too large for int comes back as an error rather than wrapped.
std::optional<int> Whole(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // Empty parts are kept, so "1,,2" gives three. For the last part `end` is npos and the
        // count runs past the end, which substr cuts to what is left. The parts point into the
        // caller's text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool IsHexColour(std::string_view text)
{
    // '#' with three or six digits. The lambda takes unsigned char because isxdigit is undefined
    // for negative values.
    return (text.size() == 4 || text.size() == 7) && text.front() == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

const std::vector<std::string>& AnchorNames()
{
    // The order must stay that of the Anchor enumerators, as AnchorNamed and AnchorName cast
    // between position and value: "east" is at index 3, which is Anchor::East.
    static const std::vector<std::string> names{"centre",     "north", "north-east", "east",      "south-east",
                                                "south",      "south-west", "west",  "north-west"};
    return names;
}

std::optional<Anchor> AnchorNamed(std::string_view name)
{
    const auto& names = AnchorNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<Anchor>(found - names.begin());
}

std::string AnchorName(Anchor anchor)
{
    return AnchorNames()[static_cast<std::size_t>(anchor)];
}

std::string CropRatioText(const CropRatio& ratio)
{
    if (ratio.width == 0)
        return {};
    std::string text = std::to_string(ratio.width) + ":" + std::to_string(ratio.height);
    // The centre is left out because ParseCropRatio assumes it, so "16:9:centre" is written back
    // as "16:9".
    if (ratio.anchor != Anchor::Centre)
        text += ":" + AnchorName(ratio.anchor);
    return text;
}

std::optional<CropRatio> ParseCropRatio(std::string_view text)
{
    if (text.empty())
        return CropRatio{};
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const std::optional<int> width = Whole(parts[0], 1, kLargestRatioSide);
    const std::optional<int> height = Whole(parts[1], 1, kLargestRatioSide);
    // Two parts mean the centre; a third must be a known word, so "16:9:" with its empty third
    // part is refused.
    const std::optional<Anchor> anchor = parts.size() == 3 ? AnchorNamed(parts[2]) : Anchor::Centre;
    if (!width || !height || !anchor)
        return std::nullopt;
    return CropRatio{*width, *height, *anchor};
}

std::string CropMarginsText(const CropMargins& margins)
{
    if (!margins.Any())
        return {};
    return std::to_string(margins.top) + "," + std::to_string(margins.right) + "," + std::to_string(margins.bottom) +
           "," + std::to_string(margins.left) + (margins.percent ? "%" : "");
}

std::optional<CropMargins> ParseCropMargins(std::string_view text)
{
    if (text.empty())
        return CropMargins{};
    CropMargins margins;
    // One '%' at the very end holds for all four margins: "10,0,10,0%" is read, while "10%,0,10,0"
    // fails in Whole at its first part.
    margins.percent = text.back() == '%';
    if (margins.percent)
        text.remove_suffix(1);
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != 4)
        return std::nullopt;
    const int highest = margins.percent ? 99 : kLargestMargin;
    // The same order as CropMarginsText writes; the two must change together.
    int* const fields[] = {&margins.top, &margins.right, &margins.bottom, &margins.left};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<int> value = Whole(parts[i], 0, highest);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    // Percent margins that meet would leave no picture; pixel ones are checked against each file.
    if (margins.percent && (margins.top + margins.bottom >= 100 || margins.left + margins.right >= 100))
        return std::nullopt;
    // "0,0,0,0%" cuts nothing but would keep `percent` set and so compare unequal to the default;
    // returning a fresh value makes them equal.
    return margins.Any() ? margins : CropMargins{};
}

bool IsPadColour(std::string_view text)
{
    static const std::string_view kNames[] = {"white", "black", "grey", "transparent"};
    // The names match in lower case only, hexadecimal digits in either case: "#FFF" passes,
    // "White" does not.
    return std::find(std::begin(kNames), std::end(kNames), text) != std::end(kNames) || IsHexColour(text);
}

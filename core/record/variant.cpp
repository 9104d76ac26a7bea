/*
 * Turns the text of a variant list into Variant values and back. ParseVariants cuts the list at
 * ';' and hands the pieces to ParseVariant, which cuts at ',' and sends an item without '=' to
 * ReadSize and one with it to ReadSetting. A single refused item refuses the whole list, so a
 * caller never gets part of one. The writing side leaves out what equals the run's setting and
 * uses a fixed order, so items typed in another order come back rearranged.
 */
#include "core/record/variant.h"

#include <algorithm>
#include <charconv>

#include "core/record/output_format_table.h"
#include "core/record/output_options.h"
#include "core/platform/text_case.h"

namespace {

// Indexed by the value of BoxMode in both directions, so the order here has to follow the enum.
constexpr std::string_view kModeNames[] = {"fit", "fill", "pad"};

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// callers rely on this to refuse stray separators. The parts are views into `text`, which must
// outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A whole number that fills the entire text. from_chars takes no leading space or '+', reports
// overflow as an error, and stops at the first foreign character, so "12px" is refused because
// `end` falls short of the text's end.
std::optional<int> Whole(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Compares exactly as written, so the caller lower-cases first. The extra formats are asked before
// the table, which is built anew on every call that gets that far.
bool IsOutputFormat(const std::string& format)
{
    if (IsExtraOutputFormat(format))
        return true;
    const std::vector<OutputFormat> rows = BuildOutputFormatTable().rows;
    return std::any_of(rows.begin(), rows.end(), [&](const OutputFormat& row) { return FieldText(row.extension) == format; });
}

// A text of a name's own: no separator of the list, and nothing a file name cannot hold.
bool IsNamePart(std::string_view text, bool slashes)
{
    // The count 4 is needed because the last character searched for is a NUL, at which a view made
    // from the bare literal would end.
    return !text.empty() && text.find_first_of(std::string_view(",;=\0", 4)) == std::string_view::npos &&
           (slashes || text.find('/') == std::string_view::npos);
}

// Splitting at '/' turns a leading, trailing or doubled slash into an empty part, so "/a", "a/"
// and "a//b" are refused along with "..", which would climb out of the output's folder.
bool IsSubFolder(std::string_view text)
{
    if (!IsNamePart(text, true))
        return false;
    const std::vector<std::string_view> parts = Split(text, '/');
    return std::none_of(parts.begin(), parts.end(),
                        [](std::string_view part) { return part.empty() || part == "." || part == ".."; });
}

// Reads "50%", "1024" or "800x600". The variant is written to even when the result is false, so
// its size fields mean something only after true.
bool ReadSize(std::string_view item, Variant& variant)
{
    if (item.ends_with('%')) {
        const std::optional<int> percent = Whole(item.substr(0, item.size() - 1), 1, 1000);
        variant.resize = Variant::Resize::Percent;
        variant.width = percent.value_or(0);
        return percent.has_value();
    }
    const std::size_t x = item.find('x');
    if (x == std::string_view::npos) {
        const std::optional<int> side = Whole(item, 1, kLargestVariantSide);
        variant.resize = Variant::Resize::LongSide;
        variant.width = side.value_or(0);
        return side.has_value();
    }
    // The cut is at the first 'x', so "10x20x30" leaves "20x30" as the height, which Whole
    // refuses. A missing side, as in "800x", is refused as an empty number.
    const std::optional<int> width = Whole(item.substr(0, x), 1, kLargestVariantSide);
    const std::optional<int> height = Whole(item.substr(x + 1), 1, kLargestVariantSide);
    variant.resize = Variant::Resize::Box;
    variant.width = width.value_or(0);
    variant.height = height.value_or(0);
    return width && height;
}

// Stores one key=value item. A refused value may already be in the variant, which ParseVariant
// then drops. A repeated key is not refused: the later value replaces the earlier one.
bool ReadSetting(std::string_view key, std::string_view value, Variant& variant)
{
    if (key == "mode") {
        const auto* found = std::find(std::begin(kModeNames), std::end(kModeNames), value);
        if (found == std::end(kModeNames))
            return false;
        variant.box = static_cast<BoxMode>(found - std::begin(kModeNames));
        return true;
    }
    if (key == "format") {
        // Lower-cased before the lookup, so "format=JPG" is stored and written back as "jpg".
        variant.format = text_case::LowerAscii(std::string(value));
        return IsOutputFormat(variant.format);
    }
    if (key == "quality") {
        // The range begins at 1, which leaves 0 free to mean a refused number here.
        variant.quality = Whole(value, 1, 100).value_or(0);
        return variant.quality > 0;
    }
    if (key == "suffix") {
        variant.suffix = value;
        return IsNamePart(value, false);
    }
    if (key == "folder") {
        variant.folder = value;
        return IsSubFolder(value);
    }
    return false;
}

}  // namespace

std::optional<Variant> ParseVariant(std::string_view spec)
{
    Variant variant;
    bool sized = false;
    for (const std::string_view item : Split(spec, ',')) {
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            Variant size = variant;
            // A variant has one size, so "800,50%" is refused at its second item. An empty item
            // also ends up here and is refused as a number.
            if (sized || !ReadSize(item, size))
                return std::nullopt;
            variant.resize = size.resize;
            variant.width = size.width;
            variant.height = size.height;
            sized = true;
        } else if (!ReadSetting(item.substr(0, equals), item.substr(equals + 1), variant)) {
            return std::nullopt;
        }
    }
    // A quality belongs to a format the variant names: the run's may have none.
    if (variant.quality > 0 && variant.format.empty())
        return std::nullopt;
    return variant;
}

// Writes the items ParseVariant reads, leaving out those at their default: a box of 256 by 256
// with mode fill and folder thumbs gives "256x256,mode=fill,folder=thumbs".
std::string VariantText(const Variant& variant)
{
    std::vector<std::string> items;
    switch (variant.resize) {
    case Variant::Resize::Run: break;
    case Variant::Resize::Box: items.push_back(std::to_string(variant.width) + "x" + std::to_string(variant.height)); break;
    case Variant::Resize::Percent: items.push_back(std::to_string(variant.width) + "%"); break;
    case Variant::Resize::LongSide: items.push_back(std::to_string(variant.width)); break;
    }
    if (variant.box)
        items.push_back("mode=" + std::string(kModeNames[static_cast<int>(*variant.box)]));
    if (!variant.format.empty())
        items.push_back("format=" + variant.format);
    if (variant.quality > 0)
        items.push_back("quality=" + std::to_string(variant.quality));
    if (!variant.suffix.empty())
        items.push_back("suffix=" + variant.suffix);
    if (!variant.folder.empty())
        items.push_back("folder=" + variant.folder);
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

std::optional<std::vector<Variant>> ParseVariants(std::string_view list)
{
    std::vector<Variant> variants;
    // Without this, Split would return one empty piece and the empty list would be refused instead
    // of meaning no variants.
    if (list.empty())
        return variants;
    for (const std::string_view spec : Split(list, ';')) {
        std::optional<Variant> variant = ParseVariant(spec);
        // Tested before the push, so the sixteenth variant is taken and a seventeenth refuses the
        // list.
        if (!variant || variants.size() == kMostVariants)
            return std::nullopt;
        variants.push_back(std::move(*variant));
    }
    return variants;
}

// No variants give an empty text, which ParseVariants reads back as none.
std::string VariantsText(const std::vector<Variant>& variants)
{
    std::string text;
    for (const Variant& variant : variants)
        text += (text.empty() ? "" : ";") + VariantText(variant);
    return text;
}

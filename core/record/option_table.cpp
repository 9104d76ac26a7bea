/*
 * Builds the table that gives each option its key, its flags and the closures that turn its member
 * of OutputOptions into text and back. Helpers join the descriptive half of an entry to an Access
 * for its kind. BuildTable runs once, on the first call to OptionTable, and the lookups return
 * pointers into the result. Refusal and IsDefault use the entry's own read and text closures, so
 * they need no knowledge of the member's type.
 */
#include "core/record/option_table.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/record/option_access.h"
#include "core/record/output_texts.h"
#include "core/record/placement_options.h"
#include "core/record/picture_operations.h"
#include "core/record/watermark_options.h"
#include "core/record/target_size_options.h"
#include "core/record/variant_options.h"

namespace {

const char* const kOutput = "Output";
const char* const kMetadata = "Metadata and colour";
const char* const kPicture = "Cut, turn, fill and sharpen";

// A folder or pattern too long for the record's field; one that fits belongs in the record, so it
// is refused here and the record's text stands.
Access LongText(std::string OutputOptions::*member)
{
    return {OptionKind::Text, {}, 0, 0, [member](const OutputOptions& o) { return o.*member; },
            [member](OutputOptions& o, const std::string& text) {
                // Empty text skips the length check, so an empty member can be written out and
                // read back. The member is assigned only after the check, so a refusal leaves the
                // options untouched.
                if (!text.empty() && !IsLongPathText(text))
                    return false;
                o.*member = text;
                return true;
            }};
}

// A member held typed and stored as the text `show` gives and `parse` takes back.
template <typename T>
Access Parsed(T OutputOptions::*member, std::string (*show)(const T&), std::optional<T> (*parse)(std::string_view))
{
    // T is deduced from the member, `show` and `parse` together, so all three must agree on it
    // exactly: `show` has to take a const reference even for a small type.
    return {OptionKind::Text, {}, 0, 0, [member, show](const OutputOptions& o) { return show(o.*member); },
            [member, parse](OutputOptions& o, const std::string& text) {
                const std::optional<T> value = parse(text);
                if (!value)
                    return false;
                o.*member = *value;
                return true;
            }};
}

// Kept as the text itself and not as a parsed colour, so the spelling stays as given. IsDefault
// compares spellings, so two ways of writing one colour count as different.
Access PadColour()
{
    return {OptionKind::Text, {}, 0, 0, [](const OutputOptions& o) { return o.padColour; },
            [](OutputOptions& o, const std::string& text) {
                if (!IsPadColour(text))
                    return false;
                o.padColour = text;
                return true;
            }};
}

std::vector<std::pair<std::string, std::string>> FormatNames()
{
    std::vector<std::pair<std::string, std::string>> names{{"", ""}};
    for (const std::string& format : ExtraOutputFormats())
        names.emplace_back(format, format);
    return names;
}

OptionSpec Quality(const char* key, const char* field, const char* flag, const char* format,
                   int OutputOptions::*member)
{
    // Number stores 0 for "default", so one int holds both cases: "80" is kept as 80, "default" as
    // 0, and "101" is refused. The help text starts from a std::string because character pointers
    // cannot be joined with +.
    return Entry({.key = key,
                  .field = field,
                  .topic = kOutput,
                  .example = "80",
                  .valueName = "N|default",
                  .flags = {{flag, "", std::string("quality of ") + format +
                                           " outputs alone, 1 to 100, whatever format this run writes"}}},
                 Number(member, 1, 100, "default"));
}

OptionSpec Switched(const char* key, const char* field, const char* flag, const char* noFlag, const char* help,
                    bool OutputOptions::*member)
{
    // Both flags belong to one entry and differ in the text they carry: --flip stands for "1" and
    // --no-flip for "0" of the same member.
    return Entry({.key = key, .field = field, .topic = kPicture, .example = "1", .flags = {{flag, "1", help}, {noFlag, "0"}}},
                 Switch(member));
}

void AddPictureOperations(std::vector<OptionSpec>& table)
{
    // Remembers where this group begins, so that the loop at the end marks each entry added in
    // this function and none that the table already held.
    const std::size_t first = table.size();
    table.push_back(Entry({.key = "CropMargins",
                           .field = "cropMargins",
                           .topic = kPicture,
                           .example = "10,0,10,0%",
                           .valueName = "T,R,B,L[%]",
                           .flags = {{"--crop-margins", "",
                                      "cut margins off the upright picture before the resize: top, right, bottom "
                                      "and left in pixels, or in percent with a % after them"}}},
                          Parsed(&OutputOptions::cropMargins, CropMarginsText, ParseCropMargins)));
    table.push_back(Entry({.key = "CropRatio",
                           .field = "cropRatio",
                           .topic = kPicture,
                           .example = "3:2:north",
                           .valueName = "W:H[:ANCHOR]",
                           .flags = {{"--crop-ratio", "",
                                      "cut the upright picture to the aspect ratio W:H (1:1, 4:3, 3:2, 16:9, 4:5...) "
                                      "around ANCHOR (centre, north, north-east, ... north-west) before the resize"}}},
                          Parsed(&OutputOptions::cropRatio, CropRatioText, ParseCropRatio)));
    // A Choice over ints and not a Number, since a range would let through angles between the
    // quarter turns: "45" matches no name and is refused with "give 0, 90, 180 or 270".
    table.push_back(Entry({.key = "Rotate",
                           .field = "rotate",
                           .topic = kPicture,
                           .example = "90",
                           .valueName = "90|180|270",
                           .flags = {{"--rotate", "", "turn the upright picture clockwise by that many degrees"}}},
                          Choice(&OutputOptions::rotate, std::vector<std::pair<int, std::string>>{
                                                             {0, "0"}, {90, "90"}, {180, "180"}, {270, "270"}})));
    table.push_back(Switched("Flip", "flip", "--flip", "--no-flip", "turn the picture upside down (a mirror)",
                             &OutputOptions::flip));
    table.push_back(Switched("Flop", "flop", "--flop", "--no-flop", "mirror the picture left to right",
                             &OutputOptions::flop));
    table.push_back(Switched("TurnToBox", "turnToBox", "--turn-to-box", "--no-turn-to-box",
                             "turn a portrait picture into a landscape box (or the other way) a quarter clockwise",
                             &OutputOptions::turnToBox));
    // Named gives each name the enum value of its position: fit is 0, fill 1 and pad 2, so this
    // list must keep BoxMode's order. The flags cover fill and pad; fit can be read as text but
    // has no flag in this entry.
    table.push_back(Entry({.key = "BoxMode",
                           .field = "boxMode",
                           .topic = kPicture,
                           .example = "fill",
                           .flags = {{"--fill", "fill", "", true, "300x200"}, {"--pad", "pad", "", true, "300x200"}}},
                          Choice(&OutputOptions::boxMode, Named<BoxMode>({"fit", "fill", "pad"}))));
    // AnchorNames must follow the order of the Anchor enum, as the value comes from the position
    // alone. A name out of place would store a different anchor without any error.
    table.push_back(Entry({.key = "FillAnchor",
                           .field = "fillAnchor",
                           .topic = kPicture,
                           .example = "north-east",
                           .valueName = "ANCHOR",
                           .flags = {{"--fill-anchor", "", "what --fill keeps of the picture: its centre, an edge or a corner"}}},
                          Choice(&OutputOptions::fillAnchor, Named<Anchor>(AnchorNames()))));
    table.push_back(Entry({.key = "PadColour",
                           .field = "padColour",
                           .topic = kPicture,
                           .example = "#336699",
                           .valueName = "COLOUR",
                           .flags = {{"--pad-colour", "",
                                      "what --pad fills the box with: white, black, grey, transparent (white where "
                                      "the output has no transparency), #rgb or #rrggbb"}}},
                          PadColour()));
    table.push_back(Entry({.key = "ResizeFilter",
                           .field = "filter",
                           .topic = kPicture,
                           .example = "lanczos",
                           .valueName = "NAME",
                           .flags = {{"--filter", "",
                                      "the resize's filter: default (the library's choice), lanczos, mitchell, catrom, "
                                      "triangle (bilinear) or point (nearest pixel, for pixel art and icons)"}}},
                          Choice(&OutputOptions::filter, Named<ScalingFilter>({"default", "lanczos", "mitchell",
                                                                              "catrom", "triangle", "point"}))));
    table.push_back(Entry({.key = "Sharpen",
                           .field = "sharpen",
                           .topic = kPicture,
                           .example = "medium",
                           .valueName = "off|light|medium|strong",
                           .flags = {{"--sharpen", "", "sharpen a picture made smaller, by an unsharp mask"}}},
                          Choice(&OutputOptions::sharpen, Named<Sharpen>({"off", "light", "medium", "strong"}))));
    // They came with the block's second version, and each changes the picture written.
    for (std::size_t i = first; i < table.size(); ++i) {
        table[i].since = 2;
        table[i].mustKnow = true;
    }
}

std::vector<OptionSpec> BuildTable()
{
    // Entries are searched in the order they are added here, and OptionKeyed and OptionWithFlag
    // stop at the first match, so a repeated key or flag would hide the later entry.
    std::vector<OptionSpec> table;
    table.push_back(Entry({.key = "Format",
                           .field = "format",
                           .topic = kOutput,
                           .example = "webp",
                           .flags = {{"--format", "", "", true}}},
                          Choice(&OutputOptions::format, FormatNames())));
    table.push_back(Quality("JpegQuality", "jpegQuality", "--jpeg-quality", "jpg", &OutputOptions::jpegQuality));
    table.push_back(Quality("WebpQuality", "webpQuality", "--webp-quality", "webp", &OutputOptions::webpQuality));
    table.push_back(Quality("AvifQuality", "avifQuality", "--avif-quality", "avif", &OutputOptions::avifQuality));
    table.push_back(Entry({.key = "Progressive",
                           .field = "progressive",
                           .topic = kOutput,
                           .example = "1",
                           .flags = {{"--progressive", "1", "JPEG outputs load coarse first"}, {"--no-progressive", "0"}}},
                          Switch(&OutputOptions::progressive)));
    // Policies are paired with their names outright, so MetadataPolicy's order does not matter
    // here. Each flag's text has to match one of those names, or read would refuse it.
    table.push_back(Entry(
        {.key = "Metadata",
         .field = "metadata",
         .topic = kMetadata,
         .example = "remove",
         .flags = {{"--keep-metadata", "keep", "keep the source's metadata, made true for the output"},
                   {"--strip", "remove",
                    "remove GPS, camera and maker notes, thumbnails and comments; keep the colour profile and the "
                    "copyright notice"},
                   {"--strip-all", "remove-all", "remove all metadata; colours go to sRGB first"}}},
        Choice(&OutputOptions::metadata, {{MetadataPolicy::Keep, "keep"},
                                          {MetadataPolicy::Remove, "remove"},
                                          {MetadataPolicy::RemoveAll, "remove-all"}})));
    table.push_back(Entry({.key = "ConvertToSrgb",
                           .field = "toSrgb",
                           .topic = kMetadata,
                           .example = "1",
                           .flags = {{"--srgb", "1", "convert colours to sRGB through the embedded profile"},
                                     {"--no-srgb", "0"}}},
                          Switch(&OutputOptions::toSrgb)));
    AddPictureOperations(table);
    // These append after the loop in AddPictureOperations has ended, so it does not mark their
    // entries as it marks the picture operations.
    AddWatermarkOptions(table);
    AddTargetSizeOptions(table);
    AddPlacements(table);
    // The record's flags take these and keep each text where it fits (core/record/output_texts.h).
    table.push_back(Entry({.key = "OutputFolder",
                           .field = "outputFolder",
                           .topic = kOutput,
                           .example = "/srv/" + std::string(200, 'a') + "/" + std::string(200, 'b'),
                           .flags = {{"-o", "", "", true}, {"--output", "", "", true}},
                           .overrides = "outputFolder"},
                          LongText(&OutputOptions::outputFolder)));
    std::string longPattern;
    // LongText refuses a pattern short enough for the record's field, so the example has to be
    // long itself: 149 times two characters and the closing "##" make 300.
    for (int i = 0; i < 149; ++i)
        longPattern += "$P";
    table.push_back(Entry({.key = "RenamePattern",
                           .field = "renamePattern",
                           .topic = kOutput,
                           .example = longPattern + "##",
                           .flags = {{"--rename", "", "", true}},
                           .overrides = "renamePattern"},
                          LongText(&OutputOptions::renamePattern)));
    // Marked: a reader that skipped it would ask about or replace the files the user chose to keep.
    table.push_back(Entry({.key = "TakenName",
                           .field = "takenName",
                           .topic = kOutput,
                           .example = "keep-both",
                           .valueName = "ask|keep-old|keep-both",
                           .flags = {{"--taken-name", "",
                                      "when an output's name is taken: ask (as --ask-overwrite says), keep-old "
                                      "(skip the file) or keep-both (name the new file NAME_1.EXT, NAME_2.EXT, ...)"}},
                           .since = 2,
                           .mustKnow = true},
                          Choice(&OutputOptions::takenName, std::vector<std::pair<TakenName, std::string>>{
                                                                {TakenName::Ask, "ask"},
                                                                {TakenName::KeepOld, "keep-old"},
                                                                {TakenName::KeepBoth, "keep-both"}})));
    AddVariantOptions(table);
    return table;
}

std::string ChoiceList(const std::vector<std::string>& names)
{
    std::string list;
    // The first name is tested for before the last, so a single name gets no " or ". Two names
    // give "a or b", three "a, b or c".
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return list;
}

}  // namespace

std::string OptionSpec::Refusal(const std::string& flag, const std::string& value) const
{
    // Tries the value on throwaway options with the entry's own read, so the caller's options are
    // not involved. An empty result means the value is accepted.
    OutputOptions scratch;
    if (read(scratch, value))
        return {};
    const std::string quoted = flag + " \"" + value + "\": ";
    switch (kind) {
    case OptionKind::Switch:
        return quoted + "give 0 or 1";
    case OptionKind::Number:
        // A Number keeps its word for 0 as the first choice, which is named after the range:
        // --jpeg-quality "101": give a whole number from 1 to 100, or default for the library's
        // choice.
        return quoted + "give a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
               (choices.empty() ? "" : ", or " + choices.front() + " for the library's choice");
    case OptionKind::Choice:
        return quoted + "give " + ChoiceList(choices);
    case OptionKind::Text:
        break;
    }
    return quoted + "not a valid value";
}

bool OptionSpec::IsDefault(const OutputOptions& options) const
{
    // Compared as text, since the closures hide the member's type. The right side comes from
    // freshly built options, so a default changed in OutputOptions is followed without touching
    // the table.
    return text(options) == text(OutputOptions{});
}

const std::vector<OptionSpec>& OptionTable()
{
    // A function-local static is built on first use, by one thread while others wait. Nothing
    // BuildTable calls may ask for OptionTable, since entering the initialisation again is
    // undefined.
    static const std::vector<OptionSpec> table = BuildTable();
    return table;
}

const OptionSpec* OptionKeyed(const std::string& key)
{
    const auto& table = OptionTable();
    // The match is exact, letter case included. The pointer returned leads into the static table,
    // whose elements do not move once it is built, so callers may keep it but do not own it.
    const auto found = std::ranges::find(table, key, &OptionSpec::key);
    return found == table.end() ? nullptr : &*found;
}

const OptionSpec* OptionWithFlag(const std::string& flag, const OptionFlag** form)
{
    // Whole names are compared, so "--strip-all" does not stop at "--strip". For "--strip" the
    // result is the Metadata entry, with `form` set to the flag that carries "remove".
    for (const OptionSpec& spec : OptionTable())
        for (const OptionFlag& candidate : spec.flags)
            if (candidate.name == flag) {
                // `form` may be null when the caller needs only the entry. It is left untouched
                // when no flag matches, so what it points to counts only after a non-null result.
                if (form)
                    *form = &candidate;
                return &spec;
            }
    return nullptr;
}

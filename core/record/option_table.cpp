#include "core/record/option_table.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "core/record/output_texts.h"

namespace {

const char* const kOutput = "Output";
const char* const kMetadata = "Metadata and colour";

std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The kind-specific half of an entry: how the member is read and written as text.
struct Access {
    OptionKind kind;
    std::vector<std::string> choices;
    int lowest = 0;
    int highest = 0;
    std::function<std::string(const OutputOptions&)> text;
    std::function<bool(OutputOptions&, const std::string&)> read;
};

Access Switch(bool OutputOptions::*member)
{
    return {OptionKind::Switch, {}, 0, 1, [member](const OutputOptions& o) { return o.*member ? "1" : "0"; },
            [member](OutputOptions& o, const std::string& text) {
                if (text != "0" && text != "1")
                    return false;
                o.*member = text == "1";
                return true;
            }};
}

// A number from `lowest` to `highest`, or `zeroWord` for 0 (the library's choice).
Access Number(int OutputOptions::*member, int lowest, int highest, const std::string& zeroWord)
{
    return {OptionKind::Number, {zeroWord}, lowest, highest,
            [member, zeroWord](const OutputOptions& o) { return o.*member ? std::to_string(o.*member) : zeroWord; },
            [member, lowest, highest, zeroWord](OutputOptions& o, const std::string& text) {
                const std::optional<int> value = text == zeroWord ? 0 : WholeNumber(text);
                if (!value || (*value != 0 && (*value < lowest || *value > highest)))
                    return false;
                o.*member = *value;
                return true;
            }};
}

// One of `names`, each standing for a value of the member.
template <typename T>
Access Choice(T OutputOptions::*member, std::vector<std::pair<T, std::string>> names)
{
    std::vector<std::string> choices;
    for (const auto& entry : names)
        if (!entry.second.empty())
            choices.push_back(entry.second);
    return {OptionKind::Choice, choices, 0, 0,
            [member, names](const OutputOptions& o) {
                const auto found = std::ranges::find(names, o.*member, &std::pair<T, std::string>::first);
                return found == names.end() ? std::string() : found->second;
            },
            [member, names](OutputOptions& o, const std::string& text) {
                const auto found = std::ranges::find(names, text, &std::pair<T, std::string>::second);
                if (found == names.end())
                    return false;
                o.*member = found->first;
                return true;
            }};
}

// A folder or pattern too long for the record's field; one that fits belongs in the record, so it
// is refused here and the record's text stands.
Access LongText(std::string OutputOptions::*member)
{
    return {OptionKind::Text, {}, 0, 0, [member](const OutputOptions& o) { return o.*member; },
            [member](OutputOptions& o, const std::string& text) {
                if (!text.empty() && !IsLongPathText(text))
                    return false;
                o.*member = text;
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

OptionSpec Entry(OptionSpec spec, Access access)
{
    spec.kind = access.kind;
    spec.choices = std::move(access.choices);
    spec.lowest = access.lowest;
    spec.highest = access.highest;
    spec.text = std::move(access.text);
    spec.read = std::move(access.read);
    return spec;
}

OptionSpec Quality(const char* key, const char* field, const char* flag, const char* format,
                   int OutputOptions::*member)
{
    return Entry({.key = key,
                  .field = field,
                  .topic = kOutput,
                  .example = "80",
                  .valueName = "N|default",
                  .flags = {{flag, "", std::string("quality of ") + format +
                                           " outputs alone, 1 to 100, whatever format this run writes"}}},
                 Number(member, 1, 100, "default"));
}

std::vector<OptionSpec> BuildTable()
{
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
    // The record's flags take these and keep each text where it fits (core/record/output_texts.h).
    table.push_back(Entry({.key = "OutputFolder",
                           .field = "outputFolder",
                           .topic = kOutput,
                           .example = "/srv/" + std::string(200, 'a') + "/" + std::string(200, 'b'),
                           .flags = {{"-o", "", "", true}, {"--output", "", "", true}},
                           .overrides = "outputFolder"},
                          LongText(&OutputOptions::outputFolder)));
    std::string longPattern;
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
    return table;
}

std::string ChoiceList(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return list;
}

}  // namespace

std::string OptionSpec::Refusal(const std::string& flag, const std::string& value) const
{
    OutputOptions scratch;
    if (read(scratch, value))
        return {};
    const std::string quoted = flag + " \"" + value + "\": ";
    switch (kind) {
    case OptionKind::Switch:
        return quoted + "give 0 or 1";
    case OptionKind::Number:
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
    return text(options) == text(OutputOptions{});
}

const std::vector<OptionSpec>& OptionTable()
{
    static const std::vector<OptionSpec> table = BuildTable();
    return table;
}

const OptionSpec* OptionKeyed(const std::string& key)
{
    const auto& table = OptionTable();
    const auto found = std::ranges::find(table, key, &OptionSpec::key);
    return found == table.end() ? nullptr : &*found;
}

const OptionSpec* OptionWithFlag(const std::string& flag, const OptionFlag** form)
{
    for (const OptionSpec& spec : OptionTable())
        for (const OptionFlag& candidate : spec.flags)
            if (candidate.name == flag) {
                if (form)
                    *form = &candidate;
                return &spec;
            }
    return nullptr;
}

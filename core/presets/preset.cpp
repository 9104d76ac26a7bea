/*
 * Moves a preset's choices between three forms: the full project record with its output options, a
 * Preset, and key/value texts for storage. One table of member pointers drives the copying,
 * writing and reading of the whole-number fields, while scale, format and rename pattern are
 * handled by name beside it. PresetOf and ApplyPreset are the two directions of a copy, as
 * PresetRecordPairs and PresetRecordFromPairs are of a text round trip. The built-in presets are
 * assembled once, on first use, from the defaults and the output format table.
 */
#include "core/presets/preset.h"

#include <charconv>
#include <cstring>
#include <cstdint>
#include <string_view>

#include "core/record/output_format_table.h"

namespace {

// The record's whole-number fields a preset holds, under their keys.
struct NumberField {
    const char* key;
    std::int32_t ProjectConfig::*field;
};
// A row here is enough for a field to be copied, written and read. Stored pairs are matched by
// these keys, so after a key is changed, older pairs no longer set its field and it gets its
// default.
constexpr NumberField kNumberFields[] = {
    {"KeepDateTime", &ProjectConfig::keepDateTime},
    {"ChangeFormat", &ProjectConfig::changeFormat},
    {"FormatIndex", &ProjectConfig::formatIndex},
    {"Resize", &ProjectConfig::resize},
    {"ResizeMode", &ProjectConfig::resizeMode},
    {"NewWidth", &ProjectConfig::newWidth},
    {"NewHeight", &ProjectConfig::newHeight},
    {"MatchLongSides", &ProjectConfig::matchLongSides},
    {"KeepAspect", &ProjectConfig::keepAspect},
    {"NoEnlarge", &ProjectConfig::noEnlarge},
    {"Rename", &ProjectConfig::rename},
    {"SequenceStart", &ProjectConfig::sequenceStart},
    {"Side", &ProjectConfig::side},
    {"SidePixels", &ProjectConfig::sidePixels},
};
const char* const kScaleKey = "Scale";
const char* const kFormatKey = "FormatExtension";
const char* const kPatternKey = "RenamePattern";

template <typename T>
bool ReadNumber(std::string_view text, T& value)
{
    // Parsed into a local so that a bad text leaves `value` as it was: "12" sets 12, while "12px"
    // stops short of the end and changes nothing.
    T read{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = read;
    return true;
}

void CopyPresetFields(const ProjectConfig& from, ProjectConfig& to)
{
    for (const NumberField& number : kNumberFields)
        to.*number.field = from.*number.field;
    to.scale = from.scale;
    to.outputFormat = from.outputFormat;
    std::memcpy(to.renamePattern, from.renamePattern, sizeof to.renamePattern);
}

// Looks the row up by extension so that presets need not know the table's order; an extension not
// in it gives row 0.
int FormatRow(const char* extension)
{
    const OutputFormatTable table = BuildOutputFormatTable();
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        if (FieldText(table.rows[row].extension) == extension)
            return int(row);
    return 0;
}

// Outputs of `extension` whose long side is at most `pixels`, with private metadata removed.
Preset LongSidePreset(const char* name, const char* extension, int pixels, int jpegQuality)
{
    Preset preset{.name = name, .builtIn = true};
    ProjectConfig& record = preset.config;
    record.changeFormat = 1;
    record.formatIndex = FormatRow(extension);
    record.resize = 1;
    record.resizeMode = OneSide;
    record.side = LongSide;
    record.sidePixels = pixels;
    record.noEnlarge = 1;
    preset.options.metadata = MetadataPolicy::Remove;
    preset.options.jpegQuality = jpegQuality;
    return preset;
}

Preset SquareThumbnail()
{
    Preset preset{.name = "thumbnail-320", .builtIn = true};
    ProjectConfig& record = preset.config;
    record.changeFormat = 1;
    record.formatIndex = FormatRow("jpg");
    record.resize = 1;
    record.resizeMode = Pixels;
    record.newWidth = 320;
    record.newHeight = 320;
    preset.options.boxMode = BoxMode::Fill;
    preset.options.metadata = MetadataPolicy::Remove;
    return preset;
}

// Sets no metadata policy, unlike the other built-in presets, so that option stays at its default.
Preset LosslessPng()
{
    Preset preset{.name = "png-lossless", .builtIn = true};
    preset.config.changeFormat = 1;
    preset.config.formatIndex = FormatRow("png");
    preset.config.resize = 0;
    return preset;
}

std::vector<Preset> MakeBuiltInPresets()
{
    std::vector<Preset> presets = {LongSidePreset("web-2048", "jpg", 2048, 0),
                                   LongSidePreset("email-1024", "jpg", 1024, 85), SquareThumbnail(), LosslessPng()};
    // The format row is what a run reads; the extension follows it as the format box sets it.
    const OutputFormatTable table = BuildOutputFormatTable();
    // The index is a row FormatRow found or 0, so it fits any table with at least one row.
    for (Preset& preset : presets)
        preset.config.outputFormat = table.rows[std::size_t(preset.config.formatIndex)];
    return presets;
}

}  // namespace

Preset PresetOf(const std::string& name, const ProjectConfig& record, const OutputOptions& options)
{
    Preset preset{.name = name};
    CopyPresetFields(record, preset.config);
    preset.options = options;
    preset.options.outputFolder.clear();
    return preset;
}

void ApplyPreset(const Preset& preset, ProjectConfig& record, OutputOptions& options)
{
    CopyPresetFields(preset.config, record);
    // The assignment below replaces every option, so the session's folder is set aside first and
    // put back after.
    const std::string folder = options.outputFolder;
    options = preset.options;
    options.outputFolder = folder;
}

OptionPairs PresetRecordPairs(const ProjectConfig& record)
{
    OptionPairs pairs;
    for (const NumberField& number : kNumberFields)
        pairs.emplace_back(number.key, std::to_string(record.*number.field));
    char scale[32] = {};
    // to_chars ignores the locale and writes digits that read back as the same value; it adds no
    // terminator, so written.ptr marks the end.
    const auto written = std::to_chars(scale, scale + sizeof scale - 1, record.scale);
    pairs.emplace_back(kScaleKey, std::string(scale, written.ptr));
    pairs.emplace_back(kFormatKey, FieldText(record.outputFormat.extension));
    pairs.emplace_back(kPatternKey, FieldText(record.renamePattern));
    return pairs;
}

ProjectConfig PresetRecordFromPairs(const OptionPairs& pairs)
{
    // A key that is absent or whose number does not parse leaves the default; of two equal keys
    // the last valid one wins.
    ProjectConfig record = DefaultProjectConfig();
    for (const auto& [key, value] : pairs) {
        for (const NumberField& number : kNumberFields)
            if (key == number.key)
                ReadNumber(value, record.*number.field);
        if (key == kScaleKey)
            ReadNumber(value, record.scale);
        else if (key == kFormatKey)
            SetFieldText(record.outputFormat.extension, value);
        else if (key == kPatternKey)
            SetFieldText(record.renamePattern, value);
    }
    return record;
}

const std::vector<Preset>& BuiltInPresets()
{
    static const std::vector<Preset> presets = MakeBuiltInPresets();
    return presets;
}

/*
 * Keeps the output options as key/value texts through one table, where each key has a writer and a
 * reader. A writer returns an empty text for a default, which ToPairs leaves out; a reader that
 * refuses a text leaves the options as they were, so FromPairs can start from the defaults and
 * apply whatever is valid. The remaining functions settle which extension an output gets and which
 * quality field belongs to it.
 */
#include "core/record/output_options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/platform/text_case.h"

namespace {

using QualityMember = int OutputOptions::*;

// Returns a pointer to member so that reading and setting a quality share one lookup. It is null
// for an extension without a quality, so callers must test it before use.
QualityMember QualityField(std::string_view extension)
{
    const std::string ext = text_case::LowerAscii(extension);
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe")
        return &OutputOptions::jpegQuality;
    if (ext == "webp")
        return &OutputOptions::webpQuality;
    if (ext == "avif")
        return &OutputOptions::avifQuality;
    return nullptr;
}

// 0 passes because it stands for "not set": storing it clears an earlier choice.
bool ValidQuality(int quality)
{
    return quality >= 0 && quality <= 100;
}

struct MetadataName {
    MetadataPolicy policy;
    const char* name;
};
// These names are the stored texts, so changing one makes settings already saved with it
// unreadable. Keep stays first, as MetadataPolicyName falls back to that entry.
constexpr MetadataName kMetadataNames[] = {
    {MetadataPolicy::Keep, "keep"},
    {MetadataPolicy::Remove, "remove"},
    {MetadataPolicy::RemoveAll, "remove-all"},
};

// One stored option: its key and how it reads and writes its text.
struct OptionKey {
    const char* key;
    std::string (*write)(const OutputOptions&);
    bool (*read)(OutputOptions&, const std::string&);
};

std::optional<int> Number(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "85" is taken, while "85%", " 85", an empty text and one
    // too large for int give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <int OutputOptions::*Field>
std::string WriteQuality(const OutputOptions& options)
{
    return options.*Field ? std::to_string(options.*Field) : std::string();
}

template <int OutputOptions::*Field>
bool ReadQuality(OutputOptions& options, const std::string& text)
{
    const std::optional<int> value = Number(text);
    if (!value || !ValidQuality(*value))
        return false;
    options.*Field = *value;
    return true;
}

template <bool OutputOptions::*Field>
std::string WriteSwitch(const OutputOptions& options)
{
    return options.*Field ? "1" : "";
}

template <bool OutputOptions::*Field>
bool ReadSwitch(OutputOptions& options, const std::string& text)
{
    if (text != "0" && text != "1")
        return false;
    options.*Field = text == "1";
    return true;
}

// The order here is the order ToPairs writes. A renamed key would be skipped as unknown when older
// settings are read.
const OptionKey kKeys[] = {
    {"Format", [](const OutputOptions& o) { return o.format; },
     [](OutputOptions& o, const std::string& text) {
         // The comparison is exact: "webp" is accepted, "WEBP" and an empty text are refused.
         if (!IsExtraOutputFormat(text))
             return false;
         o.format = text;
         return true;
     }},
    {"JpegQuality", WriteQuality<&OutputOptions::jpegQuality>, ReadQuality<&OutputOptions::jpegQuality>},
    {"WebpQuality", WriteQuality<&OutputOptions::webpQuality>, ReadQuality<&OutputOptions::webpQuality>},
    {"AvifQuality", WriteQuality<&OutputOptions::avifQuality>, ReadQuality<&OutputOptions::avifQuality>},
    {"Progressive", WriteSwitch<&OutputOptions::progressive>, ReadSwitch<&OutputOptions::progressive>},
    {"Metadata",
     [](const OutputOptions& o) {
         return o.metadata == MetadataPolicy::Keep ? std::string() : std::string(MetadataPolicyName(o.metadata));
     },
     [](OutputOptions& o, const std::string& text) {
         for (const MetadataName& entry : kMetadataNames)
             if (text == entry.name) {
                 o.metadata = entry.policy;
                 return true;
             }
         return false;
     }},
    {"ConvertToSrgb", WriteSwitch<&OutputOptions::toSrgb>, ReadSwitch<&OutputOptions::toSrgb>},
};

}  // namespace

const char* MetadataPolicyName(MetadataPolicy policy)
{
    for (const MetadataName& entry : kMetadataNames)
        if (entry.policy == policy)
            return entry.name;
    return kMetadataNames[0].name;
}

const std::vector<std::string>& ExtraOutputFormats()
{
    static const std::vector<std::string> formats{"webp", "avif"};
    return formats;
}

bool IsExtraOutputFormat(const std::string& format)
{
    const auto& extra = ExtraOutputFormats();
    return std::find(extra.begin(), extra.end(), format) != extra.end();
}

std::string OutputExtension(const ProjectConfig& record, const OutputOptions& options)
{
    const std::string own = FieldText(record.outputFormat.extension);
    // With format "webp", a record naming "jpg" gives "webp", but one naming "png" stays "png".
    if (!options.format.empty() && own == "jpg")
        return options.format;
    return own;
}

ProjectConfig WithOutputFormat(ProjectConfig record, const OutputOptions& options)
{
    // Works on the by-value copy, so the caller's record keeps its own extension.
    SetFieldText(record.outputFormat.extension, OutputExtension(record, options));
    return record;
}

int QualityFor(const OutputOptions& options, std::string_view extension)
{
    const auto field = QualityField(extension);
    return field ? options.*field : 0;
}

bool SetQualityFor(OutputOptions& options, std::string_view extension, int quality)
{
    const auto field = QualityField(extension);
    if (!field || !ValidQuality(quality))
        return false;
    options.*field = quality;
    return true;
}

OptionPairs ToPairs(const OutputOptions& options)
{
    OptionPairs pairs;
    for (const OptionKey& key : kKeys) {
        std::string value = key.write(options);
        if (!value.empty())
            pairs.emplace_back(key.key, std::move(value));
    }
    return pairs;
}

// The readers' results are ignored on purpose, since a refused value changes nothing. When a key
// repeats, the last valid value wins: "JpegQuality" 80 followed by 200 leaves 80.
OutputOptions FromPairs(const OptionPairs& pairs)
{
    OutputOptions options;
    for (const auto& [name, value] : pairs)
        for (const OptionKey& key : kKeys)
            if (name == key.key)
                key.read(options, value);
    return options;
}

/*
 * Works out the extension and the quality an output gets from the record and the options beside
 * it, and turns the options into key/value texts and back. Reading and setting a quality share one
 * lookup from extension to member, so both agree on which formats have a setting. ToPairs and
 * FromPairs leave the text form and the check of each value to the option table's entries.
 */
#include "core/record/output_options.h"

#include <algorithm>

#include "core/platform/text_case.h"
#include "core/record/option_table.h"

namespace {

using QualityMember = int OutputOptions::*;

// Gives a pointer to the member, not its value, so that one lookup serves the read in QualityFor
// and the write in SetQualityFor; null for a format such as "png".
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

bool ValidQuality(int quality)
{
    // 0 passes because it means "not set": SetQualityFor with 0 takes a set quality back.
    return quality >= 0 && quality <= 100;
}

}  // namespace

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
    // Only the exact text "jpg" gives way: with the format "webp", a record naming "jpg" yields
    // "webp", one naming "png" stays "png".
    if (!options.format.empty() && own == "jpg")
        return options.format;
    return own;
}

ProjectConfig WithOutputFormat(ProjectConfig record, const OutputOptions& options)
{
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
    for (const OptionSpec& spec : OptionTable())
        if (!spec.IsDefault(options))
            pairs.emplace_back(spec.key, spec.text(options));
    return pairs;
}

OutputOptions FromPairs(const OptionPairs& pairs)
{
    OutputOptions options;
    // The result of `read` is dropped on purpose: a refused value leaves what was there, the
    // default or an earlier pair's value. Of two valid pairs with the same key the later one wins.
    for (const auto& [key, value] : pairs)
        if (const OptionSpec* spec = OptionKeyed(key))
            spec->read(options, value);
    return options;
}

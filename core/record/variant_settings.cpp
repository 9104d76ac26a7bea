/*
 * Works out what a run with variants converts with and what its outputs are called. Settings start
 * as a copy of the run's record and options, and the variant's own values are then laid over them,
 * so anything it leaves open stays as the run has it. VariantName is a separate step that takes a
 * name already planned.
 */
#include "core/record/variant_settings.h"

#include "core/platform/path_text.h"

namespace {

// Run returns before `resize` is set, so the record's own choice to resize or not stands. The
// other cases switch resizing on and leave fields they don't name, such as noEnlarge, as the run
// has them.
void ApplyResize(const Variant& variant, ProjectConfig& record)
{
    switch (variant.resize) {
    case Variant::Resize::Run:
        return;
    case Variant::Resize::Box:
        record.resizeMode = Pixels;
        record.newWidth = variant.width;
        record.newHeight = variant.height;
        record.keepAspect = 1;
        break;
    case Variant::Resize::Percent:
        record.resizeMode = Percentage;
        // The record holds a factor, not a percent: 25 becomes 0.25.
        record.scale = static_cast<float>(variant.width) / 100.0f;
        break;
    case Variant::Resize::LongSide:
        record.resizeMode = OneSide;
        record.side = LongSide;
        record.sidePixels = variant.width;
        break;
    }
    record.resize = 1;
}

}  // namespace

OutputSettings VariantSettings(const ProjectConfig& record, const OutputOptions& options, const Variant& variant)
{
    OutputSettings settings{WithOutputFormat(record, options), options};
    settings.options.variants.clear();
    ApplyResize(variant, settings.record);
    if (variant.box)
        settings.options.boxMode = *variant.box;
    if (!variant.format.empty()) {
        settings.record.changeFormat = 1;
        SetFieldText(settings.record.outputFormat.extension, variant.format);
        // The format now stands in the record's row, so the run's own choice in the options is
        // removed rather than left beside it.
        settings.options.format.clear();
    }
    if (variant.quality > 0)
        SetQualityFor(settings.options, variant.format, variant.quality);
    return settings;
}

std::vector<OutputSettings> EveryOutputSettings(const ProjectConfig& record, const OutputOptions& options)
{
    // The run's record goes out untouched here, without the WithOutputFormat step that
    // VariantSettings takes.
    if (options.variants.empty())
        return {{record, options}};
    std::vector<OutputSettings> settings;
    for (const Variant& variant : options.variants)
        settings.push_back(VariantSettings(record, options, variant));
    return settings;
}

std::string VariantName(const std::string& planned, const Variant& variant)
{
    std::string name = planned;
    const std::size_t dot = path_text::LastDot(name);
    // With suffix "_1024" and folder "thumbs", "out/photo.jpg" becomes "out/photo_1024.jpg" and
    // then "out/thumbs/photo_1024.jpg". A name without a dot gets the suffix at its end, and one
    // without a separator gets the folder at its start.
    name.insert(dot == std::string::npos ? name.size() : dot, variant.suffix);
    if (!variant.folder.empty()) {
        const std::size_t separator = path_text::LastSeparator(name);
        name.insert(separator == std::string::npos ? 0 : separator + 1, variant.folder + kPathSeparator);
    }
    return name;
}

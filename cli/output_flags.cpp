/*
 * Collects the output flags while the command line is parsed and applies them to a record's
 * options later. KindOf tells whether a name takes a value, Take stores the change or the quality,
 * and ApplyTo replays them. Take and ApplyTo return an empty string on success, else the reason
 * for the refusal.
 */
#include "cli/output_flags.h"

#include <algorithm>

#include "core/options/quality_values.h"

namespace {

struct SwitchFlag {
    const char* name;
    void (*change)(OutputOptions&);
};

// Changes are replayed in the order given, so the last of an opposing pair wins: --srgb --no-srgb
// leaves toSrgb false.
const SwitchFlag kSwitches[] = {
    {"--progressive", [](OutputOptions& o) { o.progressive = true; }},
    {"--no-progressive", [](OutputOptions& o) { o.progressive = false; }},
    {"--keep-metadata", [](OutputOptions& o) { o.metadata = MetadataPolicy::Keep; }},
    {"--strip", [](OutputOptions& o) { o.metadata = MetadataPolicy::Remove; }},
    {"--strip-all", [](OutputOptions& o) { o.metadata = MetadataPolicy::RemoveAll; }},
    {"--srgb", [](OutputOptions& o) { o.toSrgb = true; }},
    {"--no-srgb", [](OutputOptions& o) { o.toSrgb = false; }},
};

const SwitchFlag* SwitchNamed(const std::string& name)
{
    const auto found = std::ranges::find_if(kSwitches, [&](const SwitchFlag& flag) { return name == flag.name; });
    // Points into the static table, so it stays valid.
    return found == std::end(kSwitches) ? nullptr : found;
}

// A whole number from 1 to 100, or "default" (0) for the library's choice.
std::optional<int> QualityValue(const std::string& text)
{
    return text == "default" ? std::optional<int>(0) : ReadQuality(text);
}

}  // namespace

RecordFlags::Kind OutputFlags::KindOf(const std::string& name)
{
    if (SwitchNamed(name))
        return RecordFlags::Kind::Switch;
    return name == "--quality" ? RecordFlags::Kind::Value : RecordFlags::Kind::None;
}

std::string OutputFlags::Take(const std::string& name, const std::string& value)
{
    if (const SwitchFlag* flag = SwitchNamed(name)) {
        m_changes.push_back(flag->change);
        return {};
    }
    // Every name that is no switch lands here, so names must first pass KindOf. A repeated
    // --quality replaces the earlier value.
    m_quality = QualityValue(value);
    if (!m_quality)
        return name + " \"" + value + "\": give a whole number from 1 to 100, or default for the library's choice";
    return {};
}

std::string OutputFlags::ApplyTo(const ProjectConfig& record, OutputOptions& options) const
{
    for (const Change change : m_changes)
        change(options);
    // Unset differs from 0: "default" stores 0, which is still applied below.
    if (!m_quality)
        return {};
    if (!record.changeFormat)
        return "--quality: the outputs keep their sources' formats; choose one with --format";
    // Worked out after the switches have changed the options. A refusal from here on leaves those
    // changes in place.
    const std::string format = OutputExtension(record, options);
    if (!SetQualityFor(options, format, *m_quality))
        return "--quality: " + format + " outputs have no quality setting (jpg, webp and avif have one)";
    return {};
}

#include "cli/output_flags.h"

#include <algorithm>
#include <filesystem>

#include "core/options/quality_values.h"
#include "core/record/option_table.h"

namespace {

// The option `name` is a flag of, when the options' own flag code takes it (not --format, which the
// record flags read); the form given through `form`.
const OptionSpec* OwnOption(const std::string& name, const OptionFlag** form)
{
    const OptionSpec* option = OptionWithFlag(name, form);
    return option && !(*form)->byRecordFlag ? option : nullptr;
}

// A whole number from 1 to 100, or "default" (0) for the library's choice.
std::optional<int> QualityValue(const std::string& text)
{
    return text == "default" ? std::optional<int>(0) : ReadQuality(text);
}

}  // namespace

RecordFlags::Kind OutputFlags::KindOf(const std::string& name)
{
    if (name == "--quality")
        return RecordFlags::Kind::Value;
    const OptionFlag* form = nullptr;
    if (!OwnOption(name, &form))
        return RecordFlags::Kind::None;
    return form->sets.empty() ? RecordFlags::Kind::Value : RecordFlags::Kind::Switch;
}

std::string OutputFlags::Take(const std::string& name, const std::string& value)
{
    if (name == "--quality") {
        m_quality = QualityValue(value);
        if (!m_quality)
            return name + " \"" + value + "\": give a whole number from 1 to 100, or default for the library's choice";
        return {};
    }
    const OptionFlag* form = nullptr;
    const OptionSpec* option = OwnOption(name, &form);
    std::string text = form->sets.empty() ? value : form->sets;
    // Stored absolute, the logo stays the same file from wherever the settings are used.
    if (name == "--watermark-image" && !text.empty() && text.front() != '/')
        text = std::filesystem::absolute(text).lexically_normal().string();
    if (std::string refusal = option->Refusal(name, text); !refusal.empty())
        return refusal;
    // Each --variant adds one to the list those before it began, which replaces the settings' list.
    const bool joins = name == "--variant" && m_variantsJoin;
    m_variantsJoin = name == "--variant" || (m_variantsJoin && option->key != "Variants");
    if (joins)
        return JoinVariant(name, text);
    m_changes.push_back({option, text});
    return {};
}

std::string OutputFlags::JoinVariant(const std::string& name, const std::string& text)
{
    const auto last = std::find_if(m_changes.rbegin(), m_changes.rend(),
                                   [](const Change& change) { return change.option->key == "Variants"; });
    const std::string joined = last->text + ";" + text;
    if (std::string refusal = last->option->Refusal(name, joined); !refusal.empty())
        return name + ": at most " + std::to_string(kMostVariants) + " variants";
    last->text = joined;
    return {};
}

std::string OutputFlags::ApplyTo(const ProjectConfig& record, OutputOptions& options) const
{
    for (const auto& [option, text] : m_changes)
        option->read(options, text);
    if (!m_quality)
        return {};
    if (!record.changeFormat)
        return "--quality: the outputs keep their sources' formats; choose one with --format";
    const std::string format = OutputExtension(record, options);
    if (!SetQualityFor(options, format, *m_quality))
        return "--quality: " + format + " outputs have no quality setting (jpg, webp and avif have one)";
    return {};
}

#include "core/record/placement_options.h"

#include "core/record/output_texts.h"

namespace {

const char* const kTopic = "Output";

OptionSpec KeepStructure()
{
    OptionSpec spec{.key = "KeepStructure",
                    .field = "keepStructure",
                    .topic = kTopic,
                    .example = "1",
                    .flags = {{"--keep-structure", "1",
                               "below the output folder, keep the path each file has below the parent of the folder "
                               "it was found in (with --files-from, below --root)"},
                              {"--no-keep-structure", "0"}}};
    spec.kind = OptionKind::Switch;
    spec.highest = 1;
    spec.text = [](const OutputOptions& o) { return o.keepStructure ? "1" : "0"; };
    spec.read = [](OutputOptions& o, const std::string& text) {
        if (text != "0" && text != "1")
            return false;
        o.keepStructure = text == "1";
        return true;
    };
    return spec;
}

OptionSpec BesideIn()
{
    OptionSpec spec{.key = "BesideIn",
                    .field = "besideIn",
                    .topic = kTopic,
                    .example = "resized",
                    .valueName = "NAME",
                    .flags = {{"--beside-in", "",
                               "write each output into the sub-folder NAME of its source's folder, made where "
                               "missing, instead of the output folder"}}};
    spec.kind = OptionKind::Text;
    spec.text = [](const OutputOptions& o) { return o.besideIn; };
    spec.read = [](OutputOptions& o, const std::string& text) {
        if (!text.empty() && !IsPlainFolderName(text))
            return false;
        o.besideIn = text;
        return true;
    };
    return spec;
}

}  // namespace

// Both came with the block's second version; a reader that skipped one would write elsewhere.
void AddPlacements(std::vector<OptionSpec>& table)
{
    for (OptionSpec spec : {KeepStructure(), BesideIn()}) {
        spec.since = 2;
        spec.mustKnow = true;
        table.push_back(std::move(spec));
    }
}

#include "core/record/variant_options.h"

#include "core/record/option_access.h"

namespace {

// The text of no variants: an empty value would not survive every store that holds it.
const char* const kNone = "none";

}  // namespace

void AddVariantOptions(std::vector<OptionSpec>& table)
{
    OptionSpec entry{
        .key = "Variants",
        .field = "variants",
        .topic = "Variants",
        .example = "2048x2048,suffix=_2048;256,mode=fill,format=webp,quality=70,folder=thumbs",
        .valueName = "VARIANT",
        .flags = {{"--variant", "",
                   "write one more output of every source, repeatable; the outputs are then these alone. VARIANT is "
                   "comma-separated items, each left as the run has it unless given: WxH (a box of pixels), N% "
                   "(percent), N (the long side in pixels), mode=fit|fill|pad, format=EXT, quality=Q (1 to 100, "
                   "with format=), suffix=TEXT (before the extension), folder=NAME (a sub-folder of the output's "
                   "folder, made as needed). Each source is decoded once for all of them, and each "
                   "variant is resized from the next larger one: "
                   "--variant 2048x2048,suffix=_2048 --variant 256,folder=thumbs"},
                  {"--no-variants", kNone, "one output of every source, as the run's settings say"}},
        // Came with the block's second version; a reader that skipped it would write one file of
        // each source where the user asked for several, named otherwise.
        .since = 2,
        .mustKnow = true,
        .kind = OptionKind::Text,
    };
    entry.text = [](const OutputOptions& o) { return o.variants.empty() ? std::string(kNone) : VariantsText(o.variants); };
    entry.read = [](OutputOptions& o, const std::string& text) {
        const std::optional<std::vector<Variant>> variants =
            text == kNone ? std::optional<std::vector<Variant>>(std::vector<Variant>{}) : ParseVariants(text);
        if (!variants || (text != kNone && variants->empty()))
            return false;
        o.variants = *variants;
        return true;
    };
    table.push_back(std::move(entry));
}

/*
 * Adds the option table's entries for where outputs are placed and for whether photo tokens in a
 * rename pattern are read. Each builder returns one complete entry with its key, flags and the
 * functions that turn the member into text and back. AddPlacements then stamps the block version
 * and the must-know mark on them and appends them to the table.
 */
#include "core/record/placement_options.h"

#include "core/record/option_access.h"
#include "core/record/output_texts.h"

namespace {

const char* const kTopic = "Output";

OptionSpec KeepStructure()
{
    // The two flags set the same option to opposite texts; the second has no help of its own and
    // so shares the first one's line.
    return Entry({.key = "KeepStructure",
                  .field = "keepStructure",
                  .topic = kTopic,
                  .example = "1",
                  .flags = {{"--keep-structure", "1",
                             "below the output folder, keep the path each file has below the parent of the folder "
                             "it was found in (with --files-from, below --root)"},
                            {"--no-keep-structure", "0"}}},
                 Switch(&OutputOptions::keepStructure));
}

OptionSpec BesideIn()
{
    // The flag's `sets` is empty, so the folder name comes from the command line and passes
    // through `read` below.
    OptionSpec entry{.key = "BesideIn",
                    .field = "besideIn",
                    .topic = kTopic,
                    .example = "resized",
                    .valueName = "NAME",
                    .flags = {{"--beside-in", "",
                               "write each output into the sub-folder NAME of its source's folder, made where "
                               "missing, instead of the output folder"}}};
    entry.kind = OptionKind::Text;
    entry.text = [](const OutputOptions& o) { return o.besideIn; };
    entry.read = [](OutputOptions& o, const std::string& text) {
        // Empty is let through first because IsPlainFolderName refuses it, yet it is the default
        // and turns the sub-folder off. A text such as "a/b" or ".." is refused before the option
        // is touched, as `read` promises.
        if (!text.empty() && !IsPlainFolderName(text))
            return false;
        o.besideIn = text;
        return true;
    };
    return entry;
}

OptionSpec PhotoTokens()
{
    // Off is the default, which ToPairs does not store, so a block without this key leaves the
    // tokens as literal text.
    return Entry({.key = "PhotoTokens",
                  .field = "photoTokens",
                  .topic = "Names",
                  .example = "1",
                  .flags = {{"--photo-tokens", "1",
                             "read $F (the source's folder) and $CY $CM $CD $CH $CN $CS (when the photo was "
                             "taken) in the rename pattern; --rename sets it"},
                            {"--no-photo-tokens", "0"}}},
                 Switch(&OutputOptions::photoTokens));
}

}  // namespace

// All came with the block's second version; a reader that skipped one would write elsewhere, or
// under other names.
void AddPlacements(std::vector<OptionSpec>& table)
{
    // Taken by value, since the elements of an initializer list are const and could be neither
    // changed nor moved from. Their order here is the order in which they are stored and shown. An
    // option first written by a later block version needs its own `since` and does not belong in
    // this loop.
    for (OptionSpec entry : {KeepStructure(), BesideIn(), PhotoTokens()}) {
        entry.since = 2;
        entry.mustKnow = true;
        table.push_back(std::move(entry));
    }
}

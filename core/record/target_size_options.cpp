/*
 * Appends the option table entries for keeping an output within a byte size. An entry carries a
 * pair of functions: `text` writes a value out of OutputOptions, and `read` parses one back into
 * it and returns false for a text it refuses. ByteLimit and Quality build that pair here, while
 * the third entry takes its own from Choice. AddTargetSizeOptions pushes the entries first and
 * then marks the rows it added.
 */
#include "core/record/target_size_options.h"

#include "core/record/byte_limit.h"
#include "core/record/option_access.h"

namespace {

const char* const kTopic = "Output";

// Takes the descriptive half of an entry by value and returns it with the kind and both
// conversions filled in, so the call in the table shows just names and help.
OptionSpec ByteLimit(OptionSpec entry)
{
    entry.kind = OptionKind::Text;
    entry.text = [](const OutputOptions& o) { return ByteLimitText(o.maxBytes); };
    entry.read = [](OutputOptions& o, const std::string& text) {
        const std::optional<std::uint64_t> bytes = ParseByteLimit(text);
        // A refused text returns before the assignment, so the limit already in the options stays
        // as it was.
        if (!bytes)
            return false;
        o.maxBytes = *bytes;
        return true;
    };
    return entry;
}

// A quality from 1 to 100, without a word for the library's choice: the search needs a number.
OptionSpec Quality(OptionSpec entry)
{
    entry.kind = OptionKind::Number;
    entry.lowest = 1;
    entry.highest = 100;
    entry.text = [](const OutputOptions& o) { return std::to_string(o.minQuality); };
    entry.read = [](OutputOptions& o, const std::string& text) {
        const std::optional<int> value = WholeNumber(text);
        // The bounds stand in the entry as well as here, and this test is the one that refuses a
        // value: 1 and 100 pass, 0 and 101 do not. A change of range has to be made in both
        // places.
        if (!value || *value < 1 || *value > 100)
            return false;
        o.minQuality = *value;
        return true;
    };
    return entry;
}

}  // namespace

void AddTargetSizeOptions(std::vector<OptionSpec>& table)
{
    // The table may already hold other entries. Remembering its size lets the loop below leave
    // them alone: with 40 rows on entry, rows 40, 41 and 42 are marked.
    const std::size_t first = table.size();
    table.push_back(ByteLimit({.key = "MaxBytes",
                               .field = "maxBytes",
                               .topic = kTopic,
                               .example = "300K",
                               .valueName = "N[K|M]|none",
                               .flags = {{"--max-bytes", "",
                                          "JPEG and WebP outputs at most N bytes, metadata included (K = 1000, "
                                          "M = 1000000): the highest quality from --min-quality up to the format's "
                                          "quality (90 where none is set) that fits; other formats are written as "
                                          "without it"}}}));
    table.push_back(Quality({.key = "MinQuality",
                             .field = "minQuality",
                             .topic = kTopic,
                             .example = "50",
                             .valueName = "Q",
                             .flags = {{"--min-quality", "",
                                        "the lowest quality --max-bytes goes down to, 1 to 100 (30 unless set)"}}}));
    table.push_back(Entry({.key = "SizeMiss",
                          .field = "sizeMiss",
                          .topic = kTopic,
                          .example = "fail",
                          .valueName = "warn|fail",
                          .flags = {{"--size-miss", "",
                                     "an output --max-bytes cannot reach even at --min-quality: written at that "
                                     "quality with a warning (warn, unless set), or not written (fail)"}}},
                          Choice(&OutputOptions::sizeMiss, Named<SizeMiss>({"warn", "fail"}))));
    // They came with the block's second version, and each changes the file written.
    for (std::size_t i = first; i < table.size(); ++i) {
        table[i].since = 2;
        table[i].mustKnow = true;
    }
}

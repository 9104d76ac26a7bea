/*
 * Appends the option table entries for the watermark. Spec fills in the descriptive half of an
 * entry, and Text, Number or AnchorChoice adds the kind and the two conversions between a
 * Watermark member and its text. The reading side checks a value before storing it, so a refused
 * one leaves the options as they were. The members are checked one at a time: nothing here
 * compares a text with an image.
 */
#include "core/record/watermark_options.h"

#include <optional>

#include "core/record/option_access.h"

namespace {

const char* const kTopic = "Watermark";

using Check = bool (*)(const std::string&);

// A text member the check lets through.
OptionSpec Text(OptionSpec entry, std::string Watermark::*member, Check check)
{
    // The lambdas capture the member pointer and the check by value, so the entry stays usable
    // after this function has returned.
    entry.kind = OptionKind::Text;
    entry.text = [member](const OutputOptions& o) { return o.watermark.*member; };
    entry.read = [member, check](OutputOptions& o, const std::string& text) {
        if (!check(text))
            return false;
        o.watermark.*member = text;
        return true;
    };
    return entry;
}

// A whole number from `lowest` to `highest`; every one of them is a value of its own.
OptionSpec Number(OptionSpec entry, int Watermark::*member, int lowest, int highest)
{
    // The bounds go into the entry as data and into the lambda as the actual test, both from the
    // same arguments, so the two cannot drift apart.
    entry.kind = OptionKind::Number;
    entry.lowest = lowest;
    entry.highest = highest;
    entry.text = [member](const OutputOptions& o) { return std::to_string(o.watermark.*member); };
    entry.read = [member, lowest, highest](OutputOptions& o, const std::string& text) {
        const std::optional<int> value = WholeNumber(text);
        // For the margin, 0 to 50, "0" is taken and "51" refused; for the size, 1 to 100, "0" is
        // refused.
        if (!value || *value < lowest || *value > highest)
            return false;
        o.watermark.*member = *value;
        return true;
    };
    return entry;
}

// The anchor is an enum, so it fits neither Text nor Number. The choices offered and both
// conversions come from the shared anchor functions, which leaves no second list of names to
// maintain here.
OptionSpec AnchorChoice(OptionSpec entry)
{
    entry.kind = OptionKind::Choice;
    entry.choices = AnchorNames();
    entry.text = [](const OutputOptions& o) { return AnchorName(o.watermark.anchor); };
    entry.read = [](OutputOptions& o, const std::string& text) {
        const std::optional<Anchor> anchor = AnchorNamed(text);
        if (anchor)
            o.watermark.anchor = *anchor;
        return anchor.has_value();
    };
    return entry;
}

// Gives IsMarkText the signature Check asks for, since a pointer to a function taking a
// string_view does not convert to it. An empty text passes and takes the words away.
bool IsWords(const std::string& text)
{
    return IsMarkText(text);
}

// Absolute, so that a settings file names the same logo from wherever it is run; whether the file
// is a logo is checked before each run, as the file may come and go.
bool IsLogoPath(const std::string& text)
{
    // An empty path passes and means no logo; testing for it first also keeps front() off an empty
    // string. "logo.png" is refused for not starting at the root.
    return text.empty() || (text.front() == '/' && text.find('\0') == std::string::npos);
}

// Used just as a test. The converted colour is dropped and the member keeps the text as given, so
// "#ABC" is stored as "#ABC" and not as "#aabbcc".
bool IsColour(const std::string& text)
{
    return MarkColourHex(text).has_value();
}

// Leaves the kind and the conversions unset, so its result has to pass through one of the builders
// above before it goes into the table.
OptionSpec Spec(const char* key, const char* field, const char* example, const char* valueName, const char* flag,
                const char* help)
{
    return {.key = key,
            .field = field,
            .topic = kTopic,
            .example = example,
            .valueName = valueName,
            .flags = {{flag, "", help}},
            // They came with the block's second version, and each changes the picture written.
            .since = 2,
            .mustKnow = true};
}

}  // namespace

// The defaults named in these help texts are plain words. The values themselves are the member
// initialisers of Watermark, and a change there has to be repeated here.
void AddWatermarkOptions(std::vector<OptionSpec>& table)
{
    table.push_back(Text(Spec("WatermarkText", "watermark.text", "(c) 2027 Kestrova", "TEXT", "--watermark-text",
                              "draw TEXT on every output as it stands, in DejaVu Sans, after the resize"),
                         &Watermark::text, IsWords));
    table.push_back(Text(Spec("WatermarkImage", "watermark.image", "/srv/logo.png", "FILE", "--watermark-image",
                              "lay the PNG, WebP or JPEG logo FILE over every output, after the resize"),
                         &Watermark::image, IsLogoPath));
    table.push_back(Number(Spec("WatermarkSize", "watermark.size", "12", "PERCENT", "--watermark-size",
                                "the watermark's size in percent of the output's shorter side: the text's font "
                                "size, the logo's longer side (default 5)"),
                           &Watermark::size, 1, 100));
    // Starts at 1 because a mark is switched off by leaving text and image empty, not by making it
    // invisible.
    table.push_back(Number(Spec("WatermarkOpacity", "watermark.opacity", "100", "PERCENT", "--watermark-opacity",
                                "how opaque the watermark is, 1 to 100 percent (default 50)"),
                           &Watermark::opacity, 1, 100));
    table.push_back(AnchorChoice(Spec("WatermarkAnchor", "watermark.anchor", "north-west", "ANCHOR", "--watermark-at",
                                      "where the watermark goes: centre, north, north-east, ... north-west "
                                      "(default south-east)")));
    // Unlike size and opacity, 0 is a useful value here: it puts the mark right against the edges
    // its anchor names.
    table.push_back(Number(Spec("WatermarkMargin", "watermark.margin", "0", "PERCENT", "--watermark-margin",
                                "the watermark's distance from the edges it is put at, in percent of the "
                                "output's shorter side, 0 to 50 (default 2)"),
                           &Watermark::margin, 0, 50));
    table.push_back(Text(Spec("WatermarkColour", "watermark.colour", "#336699", "COLOUR", "--watermark-colour",
                              "the colour of --watermark-text: white, black, grey, #rgb or #rrggbb (default white)"),
                         &Watermark::colour, IsColour));
}

/*
 * Reads the command-line flags for folder, format, resizing and renaming, and later writes them
 * over a loaded record and its options. KindOf tells the caller whether a flag needs a value; Take
 * checks each value and only stores it, returning the reason when it refuses one. Conflict then
 * reports two flags that both choose the resizing, and ApplyTo makes the changes: valued flags
 * first, then the on/off fields in command-line order. The format names accepted here and listed
 * in the refusals are both built from the output format table.
 */
#include "cli/record_flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/options/resize_values.h"
#include "core/platform/path_text.h"
#include "core/record/output_format_table.h"
#include "core/record/output_texts.h"
#include "core/resources/string_table.h"
#include "core/run/check_settings.h"

namespace {

// A flag without a value: giving it sets one field of the record to a fixed number. The field is a
// pointer to member, so one loop in ApplyTo can set them all.
struct SwitchFlag {
    const char* name;
    std::int32_t ProjectConfig::*field;
    std::int32_t value;
};

// Each switch and its --no- form. --stretch and --enlarge are the window's boxes read the other
// way round ("Preserve Aspect Ratio", "Don't resize when ... less").
const SwitchFlag kSwitches[] = {
    {"--keep-dates", &ProjectConfig::keepDateTime, 1},
    {"--no-keep-dates", &ProjectConfig::keepDateTime, 0},
    {"--ask-overwrite", &ProjectConfig::askBeforeOverwrite, 1},
    {"--no-ask-overwrite", &ProjectConfig::askBeforeOverwrite, 0},
    {"--long-sides", &ProjectConfig::matchLongSides, 1},
    {"--no-long-sides", &ProjectConfig::matchLongSides, 0},
    {"--stretch", &ProjectConfig::keepAspect, 0},
    {"--no-stretch", &ProjectConfig::keepAspect, 1},
    {"--enlarge", &ProjectConfig::noEnlarge, 0},
    {"--no-enlarge", &ProjectConfig::noEnlarge, 1},
    {"--beside", &ProjectConfig::changeFolder, 0},
    {"--no-beside", &ProjectConfig::changeFolder, 1},
    {"--resize", &ProjectConfig::resize, 1},
    {"--no-resize", &ProjectConfig::resize, 0},
    {"--no-rename", &ProjectConfig::rename, 0},
};

// Each name here needs its branch in TakeValue (the box flags find theirs through kBoxFlags): a
// name without one would be accepted and do nothing.
const char* const kValueFlags[] = {"-o",     "--output", "--format", "--fit",  "--fill",
                                   "--pad",  "--scale",  "--side",   "--rename", "--start"};

// The box flags and how each meets the box.
const std::pair<const char*, BoxMode> kBoxFlags[] = {
    {"--fit", BoxMode::Fit}, {"--fill", BoxMode::Fill}, {"--pad", BoxMode::Pad}};

const char* const kSideNames[] = {"width", "height", "long", "short"};  // Side value i is item i

// The switch's row in kSwitches, or null when the name is no switch; KindOf and Take both decide
// by it.
const SwitchFlag* SwitchNamed(const std::string& name)
{
    const auto found = std::ranges::find_if(kSwitches, [&](const SwitchFlag& flag) { return name == flag.name; });
    return found == std::end(kSwitches) ? nullptr : found;
}

std::string Lower(std::string text)
{
    // Only A to Z change, whatever the locale, so the bytes of UTF-8 letters pass through
    // untouched.
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

std::string Quoted(const std::string& name, const std::string& value)
{
    return name + " \"" + value + "\"";
}

// A whole decimal number within the spinners' range; anything else (signs, blanks, a unit) is no
// number here, unlike in the window's edits, which read leniently.
std::optional<std::int32_t> SpinnerValue(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end of the number must be the end of the text: "800px" stops at the "p" and is refused.
    // A number too large for 32 bits comes back as an error, not as a wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < kSpinnerLower ||
        value > kSpinnerUpper)
        return std::nullopt;
    return value;
}

std::string SpinnerRange()
{
    return "from " + std::to_string(kSpinnerLower) + " to " + std::to_string(kSpinnerUpper);
}

// A factor ("0.5") or a percentage ("50%"), within the range of the percentage arrows.
std::optional<float> ScaleValue(std::string_view text)
{
    // The sign is cut off before the number is read and the value divided afterwards, so "50%" and
    // "0.5" both give 0.5. A lone "%" leaves an empty text, which is refused.
    const bool percent = !text.empty() && text.back() == '%';
    if (percent)
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (percent)
        value /= 100;
    // Written as a negated "within" because from_chars also reads "nan", which fails both
    // comparisons and is thus refused; "inf" fails the upper one.
    if (!(value >= kScaleStepMin && value <= kScaleStepMax))
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> FormatRow(const std::string& name)
{
    // The position found here is the table's row number, which ApplyTo stores as the record's
    // formatIndex.
    const std::vector<std::vector<std::string>> names = OutputFormatNames();
    const std::string wanted = Lower(name);
    for (std::size_t row = 0; row < names.size(); ++row)
        if (std::ranges::find(names[row], wanted) != names[row].end())
            return static_cast<int>(row);
    return std::nullopt;
}

std::string FormatChoices()
{
    const std::vector<std::string> names = FormatFlagValues();
    std::string choices;
    // The last name is kept for the "or". The list is never empty, as FormatFlagValues ends it
    // with "same".
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        choices += names[i] + ", ";
    return choices + "or " + names.back();
}

}  // namespace

RecordFlags::Kind RecordFlags::KindOf(const std::string& name)
{
    if (SwitchNamed(name))
        return Kind::Switch;
    if (std::ranges::find(kValueFlags, name, [](const char* flag) { return std::string_view(flag); }) !=
        std::end(kValueFlags))
        return Kind::Value;
    return Kind::None;
}

std::string RecordFlags::Take(const std::string& name, const std::string& value)
{
    const SwitchFlag* flag = SwitchNamed(name);
    if (!flag)
        return TakeValue(name, value);
    m_switches.push_back({flag->field, flag->value});
    // Only --no-resize matches. It contradicts a flag that gives a size, so Conflict has to know
    // of it; --resize agrees with such flags and is not noted.
    if (flag->field == &ProjectConfig::resize && flag->value == 0)
        m_resizeFlags.push_back(name);
    return {};
}

std::string RecordFlags::TakeValue(const std::string& name, const std::string& value)
{
    if (name == "-o" || name == "--output") {
        if (value.empty())
            return name + " needs a folder";
        // Made full now, so that the length check below sees the path that will be stored.
        const std::string folder = path_text::FullPaths({value}).front();
        if (!FitsPathText(folder))
            return name + ": " + FormatWithText(kFolderTooLong, folder);
        m_outputFolder = folder;
        // Queued with the switches and not set directly, so that the later of this flag and
        // --beside wins.
        m_switches.push_back({&ProjectConfig::changeFolder, 1});
    } else if (name == "--format") {
        const std::string format = Lower(value);
        // Set anew by each --format, so a table format given later clears an extra one given
        // before.
        m_extraFormat = IsExtraOutputFormat(format) ? format : std::string();
        // A format beyond the table rides on JPEG's row: the outputs that row gives are the ones
        // it replaces, and what a reader of the record alone makes instead.
        const std::string row = m_extraFormat.empty() ? format : "jpg";
        // -1 stands for "same", keeping the sources' formats; an empty value means the name was
        // not found.
        m_formatIndex = row == "same" ? std::optional<int>(-1) : FormatRow(row);
        if (!m_formatIndex)
            return Quoted(name, value) + ": not an output format; use " + FormatChoices();
    } else if (const auto box = std::ranges::find(kBoxFlags, name, [](const auto& flag) { return std::string_view(flag.first); });
               box != std::end(kBoxFlags)) {
        return TakeBox(name, value, box->second);
    } else if (name == "--scale") {
        m_scale = ScaleValue(value);
        if (!m_scale)
            return Quoted(name, value) + ": give a factor from " + FormatScale(kScaleStepMin) + " to " +
                   FormatScale(kScaleStepMax) + " (0.5 halves each side) or a percentage such as 50%";
        m_resizeFlags.push_back(name);
    } else if (name == "--side") {
        const auto colon = value.find(':');
        // For "long:800" the part before the colon is item 2 of kSideNames and the pixels are 800.
        // Without a colon the whole value is looked up as the side, but the pixels stay empty, so
        // the value is refused either way.
        const auto side = std::ranges::find(kSideNames, Lower(value.substr(0, colon)),
                                            [](const char* sideName) { return std::string(sideName); });
        const auto pixels = colon == std::string::npos ? std::nullopt : SpinnerValue(std::string_view(value).substr(colon + 1));
        if (side == std::end(kSideNames) || !pixels)
            return Quoted(name, value) + ": give width, height, long or short, a colon and pixels " + SpinnerRange() +
                   " (long:800)";
        m_side = OneSideValue{static_cast<std::int32_t>(side - std::begin(kSideNames)), *pixels};
        m_resizeFlags.push_back(name);
    } else if (name == "--rename") {
        if (!FitsPathText(value))
            return name + ": " + FormatWithText(kPatternTooLong, value);
        // A refusal is the number of a string resource that gives the reason; 0 means the pattern
        // is accepted.
        if (const int refusal = RenamePatternRefusal(value))
            return Quoted(name, value) + ": " + LoadStringUtf8(refusal).toStdString();
        m_renamePattern = value;
        // As with the output folder, the later of --rename and --no-rename decides. After --rename
        // P --no-rename the pattern is still stored, but renaming ends up off.
        m_switches.push_back({&ProjectConfig::rename, 1});
    } else if (name == "--start") {
        m_sequenceStart = SpinnerValue(value);
        if (!m_sequenceStart)
            return Quoted(name, value) + ": give the first number, " + SpinnerRange();
    }
    return {};
}

// "WxH", with ":ANCHOR" after --fill or ":COLOUR" after --pad.
std::string RecordFlags::TakeBox(const std::string& name, const std::string& value, BoxMode mode)
{
    // --fit takes nothing after the size, so its colon is not looked for: in "800x600:north" the
    // height would read "600:north", which is no number, and the value is refused.
    const auto colon = mode == BoxMode::Fit ? std::string::npos : value.find(':');
    const std::string size = value.substr(0, colon);
    const std::string extra = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    // Lowered only for the search, so "800X600" works too; the positions are the same in both
    // texts. Without an "x" the height stays empty and the value is refused.
    const auto by = Lower(size).find('x');
    const auto width = SpinnerValue(std::string_view(size).substr(0, by));
    const auto height = by == std::string::npos ? std::nullopt : SpinnerValue(std::string_view(size).substr(by + 1));
    // Indexed by the box mode's number, so the order must stay that of Fit, Fill and Pad.
    const char* const after[] = {"", "[:ANCHOR] (an anchor: centre, north, north-east, ... north-west)",
                                 "[:COLOUR] (white, black, grey, transparent, #rgb or #rrggbb)"};
    const bool extraTaken = colon == std::string::npos ||
                            (mode == BoxMode::Fill ? AnchorNamed(extra).has_value() : IsPadColour(extra));
    if (!width || !height || !extraTaken)
        return Quoted(name, value) + ": give WIDTHxHEIGHT in pixels, each " + SpinnerRange() +
               after[static_cast<int>(mode)];
    // Stored only once every part has passed, as ApplyTo uses the anchor's name without checking
    // it again.
    m_fit = Box{*width, *height};
    m_boxMode = mode;
    m_boxExtra = extra;
    m_resizeFlags.push_back(name);
    return {};
}

std::string RecordFlags::Conflict() const
{
    // The names are in command-line order, so the message gives the first two that clash. Nothing
    // is refused in Take itself; the caller has to ask here once the flags are read.
    if (m_resizeFlags.size() < 2)
        return {};
    return m_resizeFlags[0] + " and " + m_resizeFlags[1] + " choose different resizing: give one of them";
}

void RecordFlags::ApplyTo(ProjectConfig& record, OutputOptions& options) const
{
    // Both texts were taken only if they can be kept.
    if (m_outputFolder)
        SetOutputFolder(record, options, *m_outputFolder);
    if (m_formatIndex) {
        // With "same" only changeFormat is turned off, and the record keeps its row. The extra
        // format is written in either case, so a loaded one does not outlive a --format that names
        // another.
        record.changeFormat = *m_formatIndex >= 0;
        if (*m_formatIndex >= 0)
            record.formatIndex = *m_formatIndex;
        options.format = m_extraFormat;
    }
    // A pattern given now is written knowing the photo tokens.
    if (m_renamePattern) {
        SetRenamePattern(record, options, *m_renamePattern);
        options.photoTokens = true;
    }
    if (m_sequenceStart)
        record.sequenceStart = *m_sequenceStart;
    if (m_fit) {
        // A box starts from the default sizing rules, not those of the loaded record, so the same
        // flag means the same box with any settings. The switches come later and still count:
        // --fit 800x600 --stretch ends with keepAspect at 0.
        const ProjectConfig defaults = DefaultProjectConfig();
        record.resize = 1;
        record.resizeMode = Pixels;
        record.newWidth = m_fit->width;
        record.newHeight = m_fit->height;
        record.matchLongSides = defaults.matchLongSides;
        record.keepAspect = defaults.keepAspect;
        record.noEnlarge = defaults.noEnlarge;
        options.boxMode = m_boxMode;
        // Without an anchor or colour on the flag, the one in the loaded options stays.
        if (m_boxMode == BoxMode::Fill && !m_boxExtra.empty())
            options.fillAnchor = *AnchorNamed(m_boxExtra);
        if (m_boxMode == BoxMode::Pad && !m_boxExtra.empty())
            options.padColour = m_boxExtra;
    }
    // Unlike a box, a scale or a side leaves the record's aspect and enlarging rules as they were
    // loaded.
    if (m_scale) {
        record.resize = 1;
        record.resizeMode = Percentage;
        record.scale = *m_scale;
    }
    if (m_side) {
        record.resize = 1;
        record.resizeMode = OneSide;
        record.side = m_side->side;
        record.sidePixels = m_side->pixels;
    }
    // Last, so that a switch wins over what the flags above set, wherever it stood on the command
    // line. Among themselves the later wins: --stretch --no-stretch leaves keepAspect at 1.
    for (const SwitchValue& change : m_switches)
        record.*change.field = change.value;
}

// The names --format takes for each table row, in lower case: the extension first, then the
// label's name if it differs. The outer order is the table's, on which FormatRow relies.
std::vector<std::vector<std::string>> OutputFormatNames()
{
    const OutputFormatTable table = BuildOutputFormatTable();
    std::vector<std::vector<std::string>> names;
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        std::vector<std::string> rowNames{Lower(FieldText(table.rows[row].extension))};
        const std::string& label = table.labels[row];
        // The label up to " Format", or all of it when that is missing. Blanks go so that the name
        // can be typed as one word: "JPEG 2000 Format" would give "jpeg2000".
        std::string name = Lower(label.substr(0, label.find(" Format")));
        std::erase(name, ' ');
        if (name != rowNames.front())
            rowNames.push_back(name);
        names.push_back(rowNames);
    }
    return names;
}

std::vector<std::string> FormatFlagValues()
{
    std::vector<std::string> values;
    for (const std::vector<std::string>& row : OutputFormatNames())
        values.insert(values.end(), row.begin(), row.end());
    values.insert(values.end(), ExtraOutputFormats().begin(), ExtraOutputFormats().end());
    // Kept last, so that the list of choices ends with "or same".
    values.push_back("same");
    return values;
}

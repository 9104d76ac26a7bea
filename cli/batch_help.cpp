/*
 * Builds the help text and answers the shell completion. BatchHelp joins two sources: lines
 * written by hand in kSections, for the command's own flags, and lines that TopicLines makes from
 * OptionTable(), for the flags described there. The start of a section's heading is the key that
 * ties the two together, so headings are data as well as text. A flag added to the table reaches
 * the help without a change here, while a flag of the command itself needs its line written by
 * hand. CompletionWords first relies on TakesValue from the option parser, so that completion and
 * parser agree on which flags are followed by a value.
 */
#include "cli/batch_help.h"

#include <algorithm>
#include <string_view>

#include "cli/batch_options.h"
#include "cli/record_flags.h"
#include "core/presets/preset_store.h"
#include "core/record/option_table.h"

// The extern declaration in the included header gives this constant external linkage; a const at
// namespace scope would otherwise be private to this file. BatchHelp does not include these lines
// in its result, so a change to the command's forms has to be made here as well as in the sections
// below.
const char* const kBatchUsage =
    "usage: kestrova-batch [--settings FILE | --defaults | --preset NAME] [FLAG...] [--dry-run]\n"
    "                      [--overwrite ask|yes|no|keep-both] [--quiet | --progress text|jsonl]\n"
    "                      [--verbose] [--jobs N] PATH...\n"
    "       kestrova-batch [the same options] --files-from FILE|- [--null] [--root DIR] [--shard K/N]\n"
    "                      [--plan-id ID]\n"
    "       kestrova-batch --plan-id [the same options] --files-from FILE|-\n"
    "       kestrova-batch --check [the same options] --files-from FILE|- [--shard K/N]\n"
    "       kestrova-batch --show-settings [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --save-settings FILE [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --help | --version | --list-presets\n";

namespace {

// The hand-written lines in kSections are aligned to this column with literal blanks. Changing the
// number moves only the lines that FlagLine builds, and the two kinds would no longer line up.
constexpr std::size_t kHelpColumn = 27;  // where the text of a flag's line starts
// Used by FlagLine alone. The hand-written lines carry their own line breaks and are not wrapped
// again.
constexpr std::size_t kHelpWidth = 98;

// A section of the help: its heading and the lines of the command's own flags; the option table's
// flags of the same topic follow those lines.
struct HelpSection {
    // Begins with the option topic it stands for, followed by a blank, a colon or nothing, which
    // is what InSection looks for. Rewording that start cuts the section off from its flags in the
    // table, and their topic is then listed as a new one.
    const char* heading;
    // Ends with a line end unless it is empty, because the table's lines are appended directly
    // after it. Empty means that the section consists of table flags only.
    const char* lines;
};

const char* const kIntroduction =
    "Converts and resizes image files. PATHs are image files or folders (searched with their\n"
    "sub-folders).\n";

// The sections appear in the help in this order. When several headings could match a topic, each
// of them would list that topic's flags, so no two headings should begin with the same one.
const HelpSection kSections[] = {
    {"Settings (the record a run starts from; FLAGs below change it for this run only):",
     "  --settings FILE          read a settings file (.opf)\n"
     "  --defaults               start from the default settings\n"
     "  --preset NAME            the stored settings with the choices of preset NAME\n"
     "                           (none of these: the desktop program's stored settings)\n"
     "  --list-presets           print the presets' names, one a line\n"
     "  --show-settings          print every field of the settings as they would run\n"
     "  --save-settings FILE     write the settings, flags included, to FILE\n"},
    {"Output:",
     "  -o, --output DIR         write into DIR (made if missing; relative to the current folder)\n"
     "  --beside, --no-beside    write next to each source / into the output folder\n"
     "  --format NAME|same       output format: jpg (jpeg), bmp, gif, jp2 (jpeg2000), tif (tiff),\n"
     "                           png, ico (icon), webp, avif; same keeps each source's format\n"
     "                           (webp and avif are kept as jpg plus the real format, so that\n"
     "                           older readers of saved settings convert to JPEG)\n"
     "  --keep-dates, --no-keep-dates\n"
     "                           give outputs their source's access and modification times\n"
     "  --quality N|default      quality of jpg, webp or avif outputs, 1 to 100 (for the format\n"
     "                           the outputs get); default: a JPEG source's own, else the writer's\n"},
    {"Metadata and colour (the last of --keep-metadata, --strip, --strip-all counts):", ""},
    {"Resize (one of --fit, --fill, --pad, --scale, --side, --no-resize):",
     "  --fit WxH                into a box of W x H pixels; --long-sides, --stretch and --enlarge\n"
     "                           are off unless given\n"
     "  --fill WxH[:ANCHOR]      cover the box, cutting off the overflow around ANCHOR (centre,\n"
     "                           north, north-east, ... north-west; default centre)\n"
     "  --pad WxH[:COLOUR]       fit into the box, then fill the rest of it with COLOUR (white,\n"
     "                           black, grey, transparent, #rgb or #rrggbb; default white)\n"
     "  --long-sides, --no-long-sides\n"
     "                           swap W and H to match the picture's long side\n"
     "  --stretch, --no-stretch  fill W x H exactly, not keeping the aspect ratio\n"
     "  --enlarge, --no-enlarge  also enlarge pictures smaller than the new size\n"
     "  --scale F                multiply each side by F (0.01 to 99999.00), or give a percentage: 50%\n"
     "  --side SIDE:N            make width, height, long or short side N pixels (long:800)\n"
     "  --resize, --no-resize    resize as the settings say / keep the size\n"
     "  Pixel values and --start run from 1 to 999999999.\n"},
    {"Names:",
     "  --rename PATTERN         name outputs by PATTERN: # the number (## two digits), * the\n"
     "                           source's name, $P the folder, $Y $M $D $H $N $S date and time;\n"
     "                           $F the source's own folder, $CY $CM $CD $CH $CN $CS the date and\n"
     "                           time the photo was taken (its EXIF date, else its file's time)\n"
     "  --no-rename              keep the source's name\n"
     "  --start N                the number of the first file\n"},
    {"Run:",
     "  --dry-run                show what a run would write, write nothing\n"
     "  --ask-overwrite, --no-ask-overwrite\n"
     "                           ask before replacing an existing file / replace it\n"
     "  --overwrite ask|yes|no|keep-both\n"
     "                           the answer to that question (default: ask on a terminal, else no);\n"
     "                           keep-both names the new file NAME_1.EXT, NAME_2.EXT, ... instead\n"
     "  --jobs N                 convert N files side by side, 1 to 1024 (default: the CPUs this\n"
     "                           process may use, by its affinity mask and cgroup CPU quota)\n"
     "  --quiet                  no progress lines\n"
     "  --progress text|jsonl    progress for people (default), or one JSON object a line on stdout:\n"
     "                           a started and a finished event per file, then the totals\n"
     "  --verbose                also name the files inside folders that are left out, and the\n"
     "                           quality --max-bytes chose for each file\n"},
    {"A list of files, for runs split across machines:",
     "  --files-from FILE        convert the files FILE names (- reads standard input), one a line,\n"
     "                           in the list's order: no folder searched, nothing sorted or left\n"
     "                           out, empty lines skipped, relative names taken from the current\n"
     "                           folder; no PATH goes with it\n"
     "  --null                   the list's names end with a NUL byte (find -print0), not a line end\n"
     "  --root DIR               with --keep-structure, the listed files keep their paths below DIR\n"
     "                           under the output folder; a listed file outside DIR fails\n"
     "  --shard K/N              convert only share K of N: the list's files K, K+N, K+2N..., each\n"
     "                           named, numbered and judged as in one run over the whole list;\n"
     "                           needs --settings or --defaults; a share run again converts what\n"
     "                           it is missing and keeps what it left\n"
     "  --plan-id [ID]           alone: print the id of the run's plan (of its list and settings)\n"
     "                           and convert nothing; with the ID printed: refuse to run when this\n"
     "                           run's plan has another (another list, other settings)\n"
     "  --check                  convert nothing: name each planned output that is missing (of\n"
     "                           share K/N with --shard), from what the shares recorded beside\n"
     "                           their outputs\n"},
};

// Where an option topic without a section of its own is listed: before the run's options.
const char* const kNewTopicsBefore = "Run:";

// Printed after the last section and a blank line, outside the topics, so no flags from the table
// are ever added to it.
const char* const kClosing =
    "  -h, --help               this help\n"
    "  --version                the program's name and version\n"
    "\n"
    "A dry run prints one line a file, then the totals of the names:\n"
    "  SOURCE -> NAME (STATE)[, NAME (STATE)...]\n"
    "  New:N, Existing:N, Colliding:N\n"
    "STATE is new, exists, \"also written by SOURCE\" or \"a source of this run\". A missing output\n"
    "folder is shown first as \"would create FOLDER\".\n"
    "\n"
    "Exit status: 0 all converted (a share with no file too; a dry run: every name new; --check: no\n"
    "output missing); 1 a file not converted, a question answered Cancel or the run stopped (a dry\n"
    "run: a name exists or collides, or a file would fail; --check: an output missing); 2 refused\n"
    "before the run (bad options or values, unreadable settings or file list, a failed check, no\n"
    "file); 128+N signal N.\n";

// `text` broken into lines that start at the help column and end before the help's width; the
// first line goes after `left`, or below it when `left` reaches the column.
std::string FlagLine(std::string left, const std::string& text)
{
    // `column` counts the characters already on the current output line, and it has to be kept in
    // step with each append below, since the wrapping relies on it.
    std::string out = "  " + left;
    std::size_t column = out.size();
    // A `left` of 23 characters makes column 25, and 25 + 2 = 27 still fits, leaving exactly two
    // blanks. With 24 characters the sum is 28, so the text starts on the next line, and column 0
    // makes the padding below a full 27 blanks.
    if (column + 2 > kHelpColumn) {  // at least two blanks before the text
        out += '\n';
        column = 0;
    }
    out.append(kHelpColumn - column, ' ');
    column = kHelpColumn;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only blanks separate words. A line end inside `text` would be copied as part of a word
        // without resetting `column`, so help texts in the table should be one line each.
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view word(text.data() + start, end - start);
        // The first word of a line is placed whatever its length, so a word wider than the text
        // area runs over the width instead of producing empty lines. For later words the 1 is the
        // blank before them: at column 90 a word of 7 letters gives 98 and stays, one of 8 gives
        // 99 and moves to the next line.
        if (column > kHelpColumn && column + 1 + word.size() > kHelpWidth) {
            out += '\n' + std::string(kHelpColumn, ' ');
            column = kHelpColumn;
        } else if (column > kHelpColumn) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        // Steps over one blank. After the last word `end` is text.size(), so `start` passes the
        // end and the loop stops.
        start = end + 1;
    }
    return out + '\n';
}

// The lines of the option table's flags under `topic`: a flag with help text starts a line, the
// flags without follow it on that line.
std::string TopicLines(std::string_view topic)
{
    std::string lines;
    for (const OptionSpec& spec : OptionTable()) {
        // Topics are compared exactly here, unlike in InSection, which accepts a heading that goes
        // on after the topic.
        if (spec.topic != topic)
            continue;
        for (std::size_t i = 0; i < spec.flags.size(); ++i) {
            const OptionFlag& flag = spec.flags[i];
            // Such a flag never starts a line. One without help text has normally been named
            // already, on the line of the flag before it.
            if (flag.byRecordFlag || flag.help.empty())
                continue;
            std::string left = flag.name;
            // Gathers the flags that directly follow and have no help, up to the next one that has
            // some. With flags A (help), B (no help) and C (help), this gives one line for "A, B"
            // and another for C, so the order of flags within a table entry matters.
            for (std::size_t j = i + 1; j < spec.flags.size() && spec.flags[j].help.empty(); ++j)
                left += ", " + spec.flags[j].name;
            // The leading flag's `sets` decides for the whole line, and the value name comes once,
            // after the last of the joined names.
            if (flag.sets.empty())
                left += " " + spec.valueName;
            lines += FlagLine(left, flag.help);
        }
    }
    return lines;
}

// The character after the topic is checked so that a topic matches whole words only: "Resize"
// matches "Resize (one of ...", but "Res" does not. starts_with guarantees that the heading is at
// least as long as the topic, and the size test comes first, so the index stays inside the
// heading.
bool InSection(const std::string& topic, std::string_view heading)
{
    return heading.starts_with(topic) && (heading.size() == topic.size() || heading[topic.size()] == ' ' ||
                                          heading[topic.size()] == ':');
}

// The option topics that no section of the help names, in the table's order.
std::vector<std::string> NewTopics()
{
    std::vector<std::string> topics;
    for (const OptionSpec& spec : OptionTable()) {
        // A linear search is enough to keep each topic once, and it preserves the order in which
        // the table first mentions them.
        const bool named = std::ranges::any_of(kSections, [&](const HelpSection& s) { return InSection(spec.topic, s.heading); });
        if (!named && std::ranges::find(topics, spec.topic) == topics.end())
            topics.push_back(spec.topic);
    }
    return topics;
}

}  // namespace

std::string BatchHelp()
{
    std::string help = kIntroduction;
    for (const HelpSection& section : kSections) {
        // The whole heading is compared, so kNewTopicsBefore has to be changed together with the
        // heading of the run's section. If no heading equals it, the new topics are left out of
        // the help altogether.
        if (std::string_view(section.heading) == kNewTopicsBefore)
            for (const std::string& topic : NewTopics())
                help += "\n" + topic + ":\n" + TopicLines(topic);
        help += "\n" + std::string(section.heading) + "\n" + section.lines;
        const auto& table = OptionTable();
        // Finds the first table entry that belongs to this section and lists the flags under its
        // topic. Since TopicLines wants an exact match, all entries meant for one section must
        // spell the topic alike. A section without any entry, such as the one about a list of
        // files, keeps just its hand-written lines.
        const auto own = std::ranges::find_if(table, [&](const OptionSpec& spec) { return InSection(spec.topic, section.heading); });
        if (own != table.end())
            help += TopicLines(own->topic);
    }
    return help + "\n" + kClosing;
}

std::optional<std::vector<std::string>> CompletionWords(const std::string& flag)
{
    // A flag whose value is optional, --plan-id, counts as taking none here, because TakesValue
    // does not name it.
    if (!TakesValue(flag))
        return std::nullopt;
    if (flag == "--format")
        return FormatFlagValues();
    if (flag == "--preset") {
        // The presets are loaded on each call, so the names offered are those stored at that
        // moment.
        PresetStore presets;
        presets.Load();
        std::vector<std::string> names;
        for (const Preset& preset : presets.Presets())
            names.push_back(preset.name);
        return names;
    }
    // Searched before the option table, so an entry here takes precedence over the choices there.
    // Words that start with @ are markers for the completion script, not values, and the words for
    // --side end in a colon because a number has to follow.
    const std::pair<const char*, std::vector<std::string>> kOwn[] = {
        {"-o", {"@folder"}},
        {"--output", {"@folder"}},
        {"--settings", {"@opf"}},
        {"--save-settings", {"@opf"}},
        {"--files-from", {"@file"}},
        {"--root", {"@folder"}},
        {"--progress", {"text", "jsonl"}},
        {"--overwrite", {"ask", "yes", "no", "keep-both"}},
        {"--quality", {"default"}},
        {"--side", {"width:", "height:", "long:", "short:"}},
    };
    for (const auto& [name, words] : kOwn)
        if (flag == name)
            return words;
    if (const OptionSpec* spec = OptionWithFlag(flag))
        return spec->choices;
    // The flag takes a value, but there is nothing to suggest, as with the number after --jobs.
    // This differs from nullopt, after which the next word is not a value at all.
    return std::vector<std::string>{};
}

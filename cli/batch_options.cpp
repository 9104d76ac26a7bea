/*
 * Turns the command's words into a BatchOptions or one message of refusal, in a single pass from
 * left to right that stops at the first problem. ParseBatchOptions splits an option into name and
 * value, asking TakesValue whether the next word belongs to it, and TakeOption stores the value or
 * passes it on to the record or output flags. A value is judged as it is taken, but combinations
 * wait for Mismatch after the last word, because options may come in any order.
 */
#include "cli/batch_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

// Ends in a line break because a refused command line prints its "Try kestrova-batch --help" line
// straight after this text.
const char* const kBatchUsage =
    "usage: kestrova-batch [--settings FILE | --defaults] [FLAG...] [--dry-run] [--overwrite ask|yes|no]\n"
    "                      [--quiet | --progress text|jsonl] [--verbose] [--jobs N] PATH...\n"
    "       kestrova-batch [the same options] --files-from FILE|- [--null] [--shard K/N]\n"
    "       kestrova-batch --show-settings [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --save-settings FILE [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --help | --version\n";

// Printed as an argument of printf and not as its format, so the percent sign in 50% is written
// once. The limits are typed by hand: the 1024 under --jobs has to change together with kMostJobs.
const char* const kBatchHelp =
    "Converts and resizes image files. PATHs are image files or folders (searched with their\n"
    "sub-folders).\n"
    "\n"
    "Settings (the record a run starts from; FLAGs below change it for this run only):\n"
    "  --settings FILE          read a settings file (.opf)\n"
    "  --defaults               start from the default settings\n"
    "                           (neither: the desktop program's stored settings)\n"
    "  --show-settings          print every field of the settings as they would run\n"
    "  --save-settings FILE     write the settings, flags included, to FILE\n"
    "\n"
    "Output:\n"
    "  -o, --output DIR         write into DIR (made if missing; relative to the current folder)\n"
    "  --beside, --no-beside    write next to each source / into the output folder\n"
    "  --format NAME|same       output format: jpg (jpeg), bmp, gif, jp2 (jpeg2000), tif (tiff),\n"
    "                           png, ico (icon), webp, avif; same keeps each source's format\n"
    "                           (webp and avif are kept as jpg plus the real format, so that\n"
    "                           older readers of saved settings convert to JPEG)\n"
    "  --keep-dates, --no-keep-dates\n"
    "                           give outputs their source's access and modification times\n"
    "  --quality N|default      quality of jpg, webp or avif outputs, 1 to 100 (for the format\n"
    "                           the outputs get); default: a JPEG source's own, else the writer's\n"
    "  --progressive, --no-progressive\n"
    "                           JPEG outputs load coarse first\n"
    "\n"
    "Metadata and colour (the last of --keep-metadata, --strip, --strip-all counts):\n"
    "  --keep-metadata          keep the source's metadata, made true for the output\n"
    "  --strip                  remove GPS, camera and maker notes, thumbnails and comments;\n"
    "                           keep the colour profile and the copyright notice\n"
    "  --strip-all              remove all metadata; colours go to sRGB first\n"
    "  --srgb, --no-srgb        convert colours to sRGB through the embedded profile\n"
    "\n"
    "Resize (one of --fit, --scale, --side, --no-resize):\n"
    "  --fit WxH                into a box of W x H pixels; --long-sides, --stretch and --enlarge\n"
    "                           are off unless given\n"
    "  --long-sides, --no-long-sides\n"
    "                           swap W and H to match the picture's long side\n"
    "  --stretch, --no-stretch  fill W x H exactly, not keeping the aspect ratio\n"
    "  --enlarge, --no-enlarge  also enlarge pictures smaller than the new size\n"
    "  --scale F                multiply each side by F (0.01 to 99999.00), or give a percentage: 50%\n"
    "  --side SIDE:N            make width, height, long or short side N pixels (long:800)\n"
    "  --resize, --no-resize    resize as the settings say / keep the size\n"
    "  Pixel values and --start run from 1 to 999999999.\n"
    "\n"
    "Names:\n"
    "  --rename PATTERN         name outputs by PATTERN: # the number (## two digits), * the\n"
    "                           source's name, $P the folder, $Y $M $D $H $N $S date and time\n"
    "  --no-rename              keep the source's name\n"
    "  --start N                the number of the first file\n"
    "\n"
    "Run:\n"
    "  --dry-run                show what a run would write, write nothing\n"
    "  --ask-overwrite, --no-ask-overwrite\n"
    "                           ask before replacing an existing file / replace it\n"
    "  --overwrite ask|yes|no   the answer to that question (default: ask on a terminal, else no)\n"
    "  --jobs N                 convert N files side by side, 1 to 1024 (default: the CPUs this\n"
    "                           process may use, by its affinity mask and cgroup CPU quota)\n"
    "  --quiet                  no progress lines\n"
    "  --progress text|jsonl    progress for people (default), or one JSON object a line on stdout:\n"
    "                           a started and a finished event per file, then the totals\n"
    "  --verbose                also name the files inside folders that are left out\n"
    "\n"
    "A list of files, for runs split across machines:\n"
    "  --files-from FILE        convert the files FILE names (- reads standard input), one a line,\n"
    "                           in the list's order: no folder searched, nothing sorted or left\n"
    "                           out, empty lines skipped, relative names taken from the current\n"
    "                           folder; no PATH goes with it\n"
    "  --null                   the list's names end with a NUL byte (find -print0), not a line end\n"
    "  --shard K/N              convert only share K of N: the list's files K, K+N, K+2N..., each\n"
    "                           named, numbered and judged as in one run over the whole list\n"
    "\n"
    "  -h, --help               this help\n"
    "  --version                the program's name and version\n"
    "\n"
    "A dry run prints one line a file, then the totals of the names:\n"
    "  SOURCE -> NAME (STATE)[, NAME (STATE)...]\n"
    "  New:N, Existing:N, Colliding:N\n"
    "STATE is new, exists, \"also written by SOURCE\" or \"a source of this run\". A missing output\n"
    "folder is shown first as \"would create FOLDER\".\n"
    "\n"
    "Exit status: 0 all converted (a share with no file too; a dry run: every name new); 1 a file not\n"
    "converted, a question answered Cancel or the run stopped (a dry run: a name exists or collides);\n"
    "2 refused before the run (bad options or values, unreadable settings or file list, a failed\n"
    "check, no file); 128+N signal N.\n";

namespace {

// The match is exact, so "Yes" or an empty text gives none, which the caller has to report as an
// error.
std::optional<OverwriteMode> OverwriteModeNamed(const std::string& name)
{
    if (name == "ask")
        return OverwriteMode::Ask;
    if (name == "yes")
        return OverwriteMode::Yes;
    if (name == "no")
        return OverwriteMode::No;
    return std::nullopt;
}

// The empty options mark the refusal: RunBatchCommand tests them first and prints the error only
// when they are missing.
ParsedOptions Refuse(const std::string& error)
{
    return {std::nullopt, error};
}

// Bounds --jobs and is quoted in the message that refuses a larger number.
constexpr int kMostJobs = 1024;

// A whole decimal number from `lowest` to `highest`; anything else (signs, blanks) is none.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    // from_chars skips no blanks and takes no plus sign, but it does read a minus. A negative
    // number is stopped by the range test below, as each caller passes 1 as the lowest.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses text left over after the digits: "8x" reads as 8 and stops at the x. A
    // number too large for int comes back as an error, not as a wrapped value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "K/N" with 1 <= K <= N, as the share of index K-1.
std::optional<JobShare> ShareNamed(const std::string& text)
{
    const auto slash = text.find('/');
    // This has to come before the split. With no slash, npos + 1 wraps to 0 and both halves would
    // be the whole text, so "8" would pass as 8/8.
    if (slash == std::string::npos)
        return std::nullopt;
    // The count is read first because it is the upper limit for the number: 9/8 fails on its 9.
    // Only the first slash splits, so in "1/2/3" the count would be "2/3", which is no whole
    // number.
    const auto count = WholeNumber(std::string_view(text).substr(slash + 1), 1, std::numeric_limits<int>::max());
    const auto number = count ? WholeNumber(std::string_view(text).substr(0, slash), 1, *count) : std::nullopt;
    if (!number)
        return std::nullopt;
    // The command line counts shares from 1 and JobShare from 0: "2/8" becomes index 1 of 8.
    return JobShare{*number - 1, *count};
}

std::optional<ProgressFormat> ProgressNamed(const std::string& name)
{
    if (name == "text")
        return ProgressFormat::Text;
    if (name == "jsonl")
        return ProgressFormat::JsonLines;
    return std::nullopt;
}

// The options of a run's files and progress that take a value (TakeRunValue).
const char* const kRunValueOptions[] = {"--files-from", "--shard", "--jobs", "--progress"};

// Both TakesValue and TakeOption ask this, so one table entry makes an option consume a value and
// sends it to TakeRunValue. A new entry also needs a branch there, or its value is read as that of
// --progress.
bool IsRunValueOption(const std::string& name)
{
    return std::ranges::find(kRunValueOptions, name, [](const char* option) { return std::string_view(option); }) !=
           std::end(kRunValueOptions);
}

// Has to know each option with a value, including those that TakeOption handles by name. One left
// out here would have its value taken for a PATH and be stored empty.
bool TakesValue(const std::string& name)
{
    return name == "--settings" || name == "--overwrite" || name == "--save-settings" || IsRunValueOption(name) ||
           RecordFlags::KindOf(name) == RecordFlags::Kind::Value ||
           OutputFlags::KindOf(name) == RecordFlags::Kind::Value;
}

// Each switch is tied to the field it sets, so a new one needs only a field and a row here. A
// switch can only turn its field on; giving it twice changes nothing.
const std::pair<const char*, bool BatchOptions::*> kCommandSwitches[] = {
    {"--defaults", &BatchOptions::defaults},     {"--dry-run", &BatchOptions::dryRun},
    {"--quiet", &BatchOptions::quiet},           {"--verbose", &BatchOptions::verbose},
    {"--show-settings", &BatchOptions::showSettings}, {"--help", &BatchOptions::help},
    {"-h", &BatchOptions::help},                 {"--version", &BatchOptions::version},
    {"--list-formats", &BatchOptions::listFormats}, {"--null", &BatchOptions::nulSeparated},
};

// Takes one of the options of a run's files and progress; why its value was refused, or empty.
std::string TakeRunValue(BatchOptions& options, const std::string& name, const std::string& value)
{
    // Opens the messages below, as in: --jobs "0": give a whole number from 1 to 1024.
    const std::string quoted = name + " \"" + value + "\": ";
    if (name == "--files-from") {
        // An empty value gets this far through "--files-from=" or an empty quoted word.
        if (value.empty())
            return "--files-from needs a file, or - for standard input";
        options.filesFrom = value;
    } else if (name == "--shard") {
        // A refused value leaves the field empty, the same as if the option had not been given.
        // Only the returned message tells the two apart.
        options.shard = ShareNamed(value);
        if (!options.shard)
            return quoted + "give K/N, whole numbers with 1 <= K <= N (2/8: the second of eight shares)";
    } else if (name == "--jobs") {
        // Zero is refused, which leaves RunConversion free to pass 0 to the worker when --jobs was
        // not given.
        options.jobs = WholeNumber(value, 1, kMostJobs);
        if (!options.jobs)
            return quoted + "give a whole number from 1 to " + std::to_string(kMostJobs);
    } else {
        // What remains is --progress. Its field holds a plain format with no empty state, so the
        // value goes through a local and is stored only once it is known.
        const auto progress = ProgressNamed(value);
        if (!progress)
            return quoted + "give text or jsonl";
        options.progress = *progress;
    }
    return {};
}

// Takes one option; false for a name the command does not know. `error` tells why a value was
// refused.
bool TakeOption(BatchOptions& options, const std::string& name, const std::string& value, std::string& error)
{
    // The value can be ignored for a switch: the parser has already refused one written as
    // "--quiet=1".
    for (const auto& [switchName, field] : kCommandSwitches)
        if (name == switchName) {
            options.*field = true;
            return true;
        }
    if (name == "--settings") {
        // A repeated option replaces the earlier value, so the last --settings counts. The path is
        // only stored here; LoadRecord reads the file later.
        options.settingsPath = value;
    } else if (name == "--save-settings") {
        options.saveSettingsPath = value;
    } else if (name == "--overwrite") {
        options.overwrite = OverwriteModeNamed(value);
        // Without this error, a misspelt answer would look like no --overwrite at all, and
        // OverwriteModeFor would choose one by itself.
        if (!options.overwrite)
            error = "--overwrite takes ask, yes or no, not \"" + value + "\"";
    } else if (IsRunValueOption(name)) {
        error = TakeRunValue(options, name, value);
    } else if (RecordFlags::KindOf(name) != RecordFlags::Kind::None) {
        // The test above is for any kind but None, so flags without a value come here too, with an
        // empty text. Take returns why it refused, or an empty text.
        error = options.flags.Take(name, value);
    } else if (OutputFlags::KindOf(name) != RecordFlags::Kind::None) {
        error = options.outputFlags.Take(name, value);
    } else {
        // The error stays empty here, so the caller has to test the result before it looks at the
        // error.
        return false;
    }
    return true;
}

// What the options chosen may not be given with.
std::string Mismatch(const BatchOptions& options)
{
    // True when something was given that only matters to a conversion. Progress counts only when
    // it differs from the default, so "--show-settings --progress text" is let through.
    const bool runs = !options.paths.empty() || options.overwrite || options.quiet || options.verbose ||
                      options.dryRun || options.filesFrom || options.nulSeparated || options.shard || options.jobs ||
                      options.progress != ProgressFormat::Text;
    // The order of these tests decides which message is shown when several apply, as only the
    // first is returned.
    if (options.settingsPath && options.defaults)
        return "--settings and --defaults both choose the settings: give one of them";
    if (options.showSettings && (runs || options.saveSettingsPath))
        return "--show-settings takes no paths and no run options";
    if (options.saveSettingsPath && runs)
        return "--save-settings takes no paths and no run options";
    if (options.filesFrom && !options.paths.empty())
        return "--files-from names the files of the run: give no PATH with it";
    if (options.nulSeparated && !options.filesFrom)
        return "--null is about the list of --files-from: give that too";
    // Files found through PATHs may differ between machines, while a share is picked by position
    // in the list. "--shard 2/8" therefore needs a list to count in.
    if (options.shard && !options.filesFrom)
        return "--shard needs --files-from: the shares split one list, which every machine reads in the same order";
    if (options.quiet && options.progress == ProgressFormat::JsonLines)
        return "--quiet and --progress jsonl both choose the progress output: give one of them";
    if (options.dryRun && options.progress == ProgressFormat::JsonLines)
        return "--dry-run prints lines of its own: --progress jsonl goes with a run";
    // Only an explicit ask is refused. With no --overwrite, the empty optional does not equal Ask,
    // and OverwriteModeFor settles on No for a list from standard input.
    if (options.overwrite == OverwriteMode::Ask && options.filesFrom == "-")
        return "--overwrite ask answers on standard input, which --files-from - reads: give yes or no";
    // Conflicts among the record flags are known to those flags alone; an empty text means that
    // nothing clashes.
    return options.flags.Conflict();
}

}  // namespace

// The words must come without the program's name, as reading starts at index 0 and the name would
// be taken for a PATH.
ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    BatchOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty word are shorter than two characters and count as paths. Paths
        // and options may be mixed in any order.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            // Lets a file whose name starts with a dash be given, as in "-- -x.jpg". A second "--"
            // is itself a path.
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        // Splits at the first equals sign, so "--rename=a=b" has the value "a=b". With no sign,
        // npos makes the name the whole word.
        const std::string name = arg.substr(0, equals);
        const bool takesValue = TakesValue(name);
        std::optional<std::string> value;
        // The next word is taken even when it starts with a dash, which "--files-from -" depends
        // on; it also means that "--settings --quiet" reads a file named --quiet. Advancing the
        // index keeps the word from being parsed again.
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (takesValue && i + 1 < args.size())
            value = args[++i];
        // Catches both a value that is missing, as when --jobs comes last, and one that is not
        // wanted, as in "--dry-run=1". "--jobs=" passes with an empty value, which the option's
        // own check then refuses.
        if (takesValue != value.has_value())
            return Refuse(takesValue ? "option " + name + " needs a value" : "option " + name + " takes no value");
        std::string error;
        if (!TakeOption(options, name, value.value_or(std::string()), error))
            return Refuse("unknown option " + name);
        if (!error.empty())
            return Refuse(error);
    }
    // Runs for --help and --version too, since RunBatchCommand looks at those only after a
    // successful parse: "--help --null" is refused. Having no path at all is not refused here.
    if (const std::string mismatch = Mismatch(options); !mismatch.empty())
        return Refuse(mismatch);
    return {options, {}};
}

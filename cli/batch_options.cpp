/*
 * Turns the command line into BatchOptions, or into the message that says why it is refused.
 * ParseBatchOptions walks the arguments once, splits each option into name and value with the help
 * of TakesValue, and hands the pair to TakeOption, which stores it or passes it on to the record
 * flags or the output flags. The first refusal ends the parsing. Mismatch runs only after the last
 * argument, so its checks on combinations do not depend on the order in which options were given.
 */
#include "cli/batch_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include "core/run/plan_id.h"

namespace {

std::optional<OverwriteMode> OverwriteModeNamed(const std::string& name)
{
    if (name == "ask")
        return OverwriteMode::Ask;
    if (name == "yes")
        return OverwriteMode::Yes;
    if (name == "no")
        return OverwriteMode::No;
    if (name == "keep-both")
        return OverwriteMode::KeepBoth;
    return std::nullopt;
}

ParsedOptions Refuse(const std::string& error)
{
    return {std::nullopt, error};
}

// Serves both the check of --jobs and the text of its refusal, which therefore agree.
constexpr int kMostJobs = 1024;

// A whole decimal number from `lowest` to `highest`; anything else (signs, blanks) is none.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts neither blanks nor a plus sign, and stops at the first character that is
    // no digit, so comparing `end` refuses "8x". A minus sign is read, and it is the range that
    // refuses it: this holds as long as `lowest` is not negative. A number too large for int sets
    // `error`. Leading zeros pass, so "007" is 7.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "K/N" with 1 <= K <= N, as the share of index K-1.
std::optional<JobShare> ShareNamed(const std::string& text)
{
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // N is read first because it is the upper limit for K. "2/8" gives count 8, then number 2, and
    // becomes the share {1, 8}; "9/8" and "0/8" fail on the range of K, and "2/8/3" fails because
    // "8/3" is no whole number.
    const auto count = WholeNumber(std::string_view(text).substr(slash + 1), 1, std::numeric_limits<int>::max());
    const auto number = count ? WholeNumber(std::string_view(text).substr(0, slash), 1, *count) : std::nullopt;
    if (!number)
        return std::nullopt;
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
const char* const kRunValueOptions[] = {"--files-from", "--root", "--shard", "--jobs", "--progress"};

// Both TakesValue and TakeOption ask this, so a name in the list is given a value and is then sent
// to TakeRunValue.
bool IsRunValueOption(const std::string& name)
{
    return std::ranges::find(kRunValueOptions, name, [](const char* option) { return std::string_view(option); }) !=
           std::end(kRunValueOptions);
}

}  // namespace

// Decides whether the parser consumes the next argument, so every option that TakeOption stores
// with a value has to be covered here; otherwise its value would be taken for a path. --plan-id is
// absent on purpose of its optional value, which ParseBatchOptions handles itself.
bool TakesValue(const std::string& name)
{
    return name == "--settings" || name == "--preset" || name == "--list-values" || name == "--overwrite" || name == "--save-settings" || IsRunValueOption(name) ||
           RecordFlags::KindOf(name) == RecordFlags::Kind::Value ||
           OutputFlags::KindOf(name) == RecordFlags::Kind::Value;
}

namespace {

// Each entry maps a name to the field it sets to true. There is no form that turns a switch off
// again, and repeating one changes nothing. An option that needs no value and no check can be
// added as a single entry.
const std::pair<const char*, bool BatchOptions::*> kCommandSwitches[] = {
    {"--defaults", &BatchOptions::defaults},     {"--dry-run", &BatchOptions::dryRun},
    {"--check", &BatchOptions::check},
    {"--quiet", &BatchOptions::quiet},           {"--verbose", &BatchOptions::verbose},
    {"--show-settings", &BatchOptions::showSettings}, {"--help", &BatchOptions::help},
    {"-h", &BatchOptions::help},                 {"--version", &BatchOptions::version},
    {"--list-formats", &BatchOptions::listFormats}, {"--null", &BatchOptions::nulSeparated},
    {"--list-presets", &BatchOptions::listPresets},
};

// Takes one of the options of a run's files and progress; why its value was refused, or empty.
std::string TakeRunValue(BatchOptions& options, const std::string& name, const std::string& value)
{
    // Start of the refusals that repeat the value: --jobs 0 yields --jobs "0": give a whole number
    // from 1 to 1024.
    const std::string quoted = name + " \"" + value + "\": ";
    if (name == "--files-from") {
        if (value.empty())
            return "--files-from needs a file, or - for standard input";
        options.filesFrom = value;
    } else if (name == "--root") {
        if (value.empty())
            return "--root needs the folder the listed files keep their paths below";
        options.root = value;
    } else if (name == "--shard") {
        options.shard = ShareNamed(value);
        if (!options.shard)
            return quoted + "give K/N, whole numbers with 1 <= K <= N (2/8: the second of eight shares)";
    } else if (name == "--jobs") {
        options.jobs = WholeNumber(value, 1, kMostJobs);
        if (!options.jobs)
            return quoted + "give a whole number from 1 to " + std::to_string(kMostJobs);
    } else {
        // Reached by every run option not named above, which today is --progress alone. A name
        // added to kRunValueOptions needs its own branch before this one, or its value would be
        // read as a progress format.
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
    for (const auto& [switchName, field] : kCommandSwitches)
        if (name == switchName) {
            // The value is not looked at, since the parser has already refused a switch that came
            // with one.
            options.*field = true;
            return true;
        }
    if (name == "--settings") {
        options.settingsPath = value;
    } else if (name == "--preset") {
        options.presetName = value;
    } else if (name == "--save-settings") {
        options.saveSettingsPath = value;
    } else if (name == "--list-values") {
        options.listValuesOf = value;
    } else if (name == "--overwrite") {
        options.overwrite = OverwriteModeNamed(value);
        // The result is still true after a refused value, because the name is known; the caller
        // must look at `error` as well.
        if (!options.overwrite)
            error = "--overwrite takes ask, yes, no or keep-both, not \"" + value + "\"";
        else if (options.overwrite == OverwriteMode::KeepBoth)
            error = options.outputFlags.Take("--taken-name", "keep-both");
    } else if (IsRunValueOption(name)) {
        error = TakeRunValue(options, name, value);
    } else if (RecordFlags::KindOf(name) != RecordFlags::Kind::None) {
        error = options.flags.Take(name, value);
    } else if (OutputFlags::KindOf(name) != RecordFlags::Kind::None) {
        error = options.outputFlags.Take(name, value);
    } else {
        return false;
    }
    return true;
}

// What the options chosen may not be given with.
std::string Mismatch(const BatchOptions& options)
{
    // True when anything is set that only matters to a run. The choice of settings and the record
    // flags do not count, so they can accompany --show-settings and --save-settings. The progress
    // format has no unset state, hence the comparison with its default.
    const bool runs = !options.paths.empty() || options.overwrite || options.quiet || options.verbose ||
                      options.dryRun || options.check || options.filesFrom || options.nulSeparated || options.root || options.shard || options.jobs ||
                      options.progress != ProgressFormat::Text || options.printPlanId || options.planId;
    // The checks are tried in order and the first that applies supplies the message. An empty
    // string means that the options go together.
    if (options.settingsPath && options.defaults)
        return "--settings and --defaults both choose the settings: give one of them";
    if (options.presetName && (options.settingsPath || options.defaults))
        return std::string("--preset and ") + (options.settingsPath ? "--settings" : "--defaults") +
               " both choose the settings: give one of them";
    if (options.showSettings && (runs || options.saveSettingsPath))
        return "--show-settings takes no paths and no run options";
    if (options.saveSettingsPath && runs)
        return "--save-settings takes no paths and no run options";
    if (options.filesFrom && !options.paths.empty())
        return "--files-from names the files of the run: give no PATH with it";
    if (options.nulSeparated && !options.filesFrom)
        return "--null is about the list of --files-from: give that too";
    if (options.root && !options.filesFrom)
        return "--root is the folder a --files-from list's files keep their paths below: give --files-from";
    if (options.shard && !options.filesFrom)
        return "--shard needs --files-from: the shares split one list, which every machine reads in the same order";
    if ((options.printPlanId || options.planId) && !options.filesFrom)
        return "--plan-id is the id of a list's plan: give --files-from";
    // --preset does not satisfy this, because it starts from the stored settings too.
    if (options.shard && !options.settingsPath && !options.defaults)
        return "--shard needs --settings FILE or --defaults: the stored settings of each machine's desktop "
               "program may differ, and every share must convert alike";
    if (options.quiet && options.progress == ProgressFormat::JsonLines)
        return "--quiet and --progress jsonl both choose the progress output: give one of them";
    if (options.dryRun && options.progress == ProgressFormat::JsonLines)
        return "--dry-run prints lines of its own: --progress jsonl goes with a run";
    if (options.check && (options.dryRun || options.printPlanId || options.progress == ProgressFormat::JsonLines))
        return "--check prints the missing outputs and converts nothing: give it without --dry-run, --plan-id "
               "alone or --progress jsonl";
    // Only an explicit ask is refused. An unset `overwrite` or `filesFrom` compares unequal to any
    // value, so leaving --overwrite out passes here.
    if (options.overwrite == OverwriteMode::Ask && options.filesFrom == "-")
        return "--overwrite ask answers on standard input, which --files-from - reads: give yes, no or keep-both";
    return options.flags.Conflict();
}

// --plan-id alone asks for the id; with one (--plan-id ID, --plan-id=ID) it is the id the run's
// plan must have. Only an id is taken as its value, so that "--plan-id --files-from" asks.
std::string TakePlanId(BatchOptions& options, const std::optional<std::string>& value)
{
    if (!value) {
        options.printPlanId = true;
        return {};
    }
    if (!IsPlanIdText(*value))
        return "--plan-id \"" + *value + "\": give the id that --plan-id printed for the run";
    options.planId = value;
    return {};
}

}  // namespace

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    BatchOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are too short to be options and count as paths. After
        // "--" everything is a path, a second "--" included.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits at the first equals sign only, so "--root=a=b" has the value "a=b". Without one,
        // substr takes the whole argument as the name.
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool takesValue = TakesValue(name);
        const bool mayTakeValue = name == "--plan-id";
        // An option that must have a value takes the next argument whatever it looks like, which
        // is what lets "--files-from -" and "--list-values --side" work. For --plan-id the next
        // argument is taken only if it has the form of an id; otherwise it is parsed as an
        // argument of its own.
        const bool nextIsValue = i + 1 < args.size() && (takesValue || (mayTakeValue && IsPlanIdText(args[i + 1])));
        std::optional<std::string> value;
        // A value after the equals sign wins and leaves the next argument alone. "--jobs=" has an
        // empty value, which WholeNumber refuses, whereas "--jobs" as the last argument has none
        // and is refused as needing one.
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (nextIsValue)
            value = args[++i];
        // Has to come before the test below, which knows only options that require a value and
        // options that take none.
        if (mayTakeValue) {
            if (const std::string error = TakePlanId(options, value); !error.empty())
                return Refuse(error);
            continue;
        }
        if (takesValue != value.has_value())
            return Refuse(takesValue ? "option " + name + " needs a value" : "option " + name + " takes no value");
        std::string error;
        if (!TakeOption(options, name, value.value_or(std::string()), error))
            return Refuse("unknown option " + name);
        if (!error.empty())
            return Refuse(error);
    }
    // An empty command line gets this far and gives the default options without an error; whether
    // there is anything to convert is not decided here.
    if (const std::string mismatch = Mismatch(options); !mismatch.empty())
        return Refuse(mismatch);
    return {options, {}};
}

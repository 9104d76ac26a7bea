#include "cli/batch_options.h"

#include <utility>

const char* const kBatchUsage =
    "usage: kestrova-batch [--settings FILE | --defaults] [FLAG...] [--dry-run] [--overwrite ask|yes|no]\n"
    "                      [--quiet] [--verbose] PATH...\n"
    "       kestrova-batch --show-settings [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --save-settings FILE [--settings FILE | --defaults] [FLAG...]\n"
    "       kestrova-batch --help | --version\n";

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
    "  --quiet                  no progress lines\n"
    "  --verbose                also name the files inside folders that are left out\n"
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
    "Exit status: 0 all converted (a dry run: every name new); 1 a file not converted, a question\n"
    "answered Cancel or the run stopped (a dry run: a name exists or collides); 2 refused before the\n"
    "run (bad options or values, unreadable settings, a failed check, no file); 128+N signal N.\n";

namespace {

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

ParsedOptions Refuse(const std::string& error)
{
    return {std::nullopt, error};
}

bool TakesValue(const std::string& name)
{
    return name == "--settings" || name == "--overwrite" || name == "--save-settings" ||
           RecordFlags::KindOf(name) == RecordFlags::Kind::Value ||
           OutputFlags::KindOf(name) == RecordFlags::Kind::Value;
}

const std::pair<const char*, bool BatchOptions::*> kCommandSwitches[] = {
    {"--defaults", &BatchOptions::defaults},     {"--dry-run", &BatchOptions::dryRun},
    {"--quiet", &BatchOptions::quiet},           {"--verbose", &BatchOptions::verbose},
    {"--show-settings", &BatchOptions::showSettings}, {"--help", &BatchOptions::help},
    {"-h", &BatchOptions::help},                 {"--version", &BatchOptions::version},
    {"--list-formats", &BatchOptions::listFormats},
};

// Takes one option; false for a name the command does not know. `error` tells why a value was
// refused.
bool TakeOption(BatchOptions& options, const std::string& name, const std::string& value, std::string& error)
{
    for (const auto& [switchName, field] : kCommandSwitches)
        if (name == switchName) {
            options.*field = true;
            return true;
        }
    if (name == "--settings") {
        options.settingsPath = value;
    } else if (name == "--save-settings") {
        options.saveSettingsPath = value;
    } else if (name == "--overwrite") {
        options.overwrite = OverwriteModeNamed(value);
        if (!options.overwrite)
            error = "--overwrite takes ask, yes or no, not \"" + value + "\"";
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
    const bool runs = !options.paths.empty() || options.overwrite || options.quiet || options.verbose || options.dryRun;
    if (options.settingsPath && options.defaults)
        return "--settings and --defaults both choose the settings: give one of them";
    if (options.showSettings && (runs || options.saveSettingsPath))
        return "--show-settings takes no paths and no run options";
    if (options.saveSettingsPath && runs)
        return "--save-settings takes no paths and no run options";
    return options.flags.Conflict();
}

}  // namespace

ParsedOptions ParseBatchOptions(const std::vector<std::string>& args)
{
    BatchOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool takesValue = TakesValue(name);
        std::optional<std::string> value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (takesValue && i + 1 < args.size())
            value = args[++i];
        if (takesValue != value.has_value())
            return Refuse(takesValue ? "option " + name + " needs a value" : "option " + name + " takes no value");
        std::string error;
        if (!TakeOption(options, name, value.value_or(std::string()), error))
            return Refuse("unknown option " + name);
        if (!error.empty())
            return Refuse(error);
    }
    if (const std::string mismatch = Mismatch(options); !mismatch.empty())
        return Refuse(mismatch);
    return {options, {}};
}

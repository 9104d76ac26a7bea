#include "cli/batch_options.h"

const char* const kBatchUsage =
    "usage: kestrova-batch [--settings FILE] [--overwrite ask|yes|no] [--quiet] [--verbose] PATH...\n"
    "       kestrova-batch --show-settings [--settings FILE]\n"
    "       kestrova-batch --save-settings FILE [--settings FILE]\n"
    "PATHs are image files or folders (searched with their sub-folders). Without --settings, the\n"
    "settings of the desktop program are used. --quiet drops the progress lines; --verbose also\n"
    "names the files found inside folders that are left out.\n";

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
        const bool takesValue = name == "--settings" || name == "--overwrite" || name == "--save-settings";
        std::optional<std::string> value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (takesValue && i + 1 < args.size())
            value = args[++i];
        if (takesValue != value.has_value())
            return Refuse(takesValue ? "option " + name + " needs a value" : "option " + name + " takes no value");
        if (name == "--settings") {
            options.settingsPath = *value;
        } else if (name == "--overwrite") {
            options.overwrite = OverwriteModeNamed(*value);
            if (!options.overwrite)
                return Refuse("--overwrite takes ask, yes or no, not \"" + *value + "\"");
        } else if (name == "--save-settings") {
            options.saveSettingsPath = *value;
        } else if (name == "--quiet") {
            options.quiet = true;
        } else if (name == "--verbose") {
            options.verbose = true;
        } else if (name == "--show-settings") {
            options.showSettings = true;
        } else if (name == "--help") {
            options.help = true;
        } else {
            return Refuse("unknown option " + name);
        }
    }
    const bool runs = !options.paths.empty() || options.overwrite || options.quiet || options.verbose;
    if (options.showSettings && (runs || options.saveSettingsPath))
        return Refuse("--show-settings takes no paths and no other option than --settings");
    if (options.saveSettingsPath && runs)
        return Refuse("--save-settings takes no paths and no other option than --settings");
    return {options, {}};
}

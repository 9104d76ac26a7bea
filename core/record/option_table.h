#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/record/output_options.h"

// Every output option beside the record, described once. The settings store's keys, the pairs of
// a settings file's block, the worker's request, the command's flags and their checks, its
// --show-settings lines, its --help and its completion are all made from these entries, so that
// adding an option is one entry here plus the code that acts on it.

enum class OptionKind {
    Switch,  // "0" or "1"
    Number,  // a whole number in a range, or a word for 0 ("default")
    Choice,  // one of a few names
    Text,    // any text its check lets through
};

// One command-line form of an option.
struct OptionFlag {
    std::string name{};  // "--strip"
    // The value text the flag sets ("remove"); empty when the flag takes its value from the command
    // line, checked as the option reads it.
    std::string sets{};
    // Its line in --help; empty: listed on the line of the flag before it ("--no-progressive").
    std::string help{};
    // Read by the command's record flags, which also change the record ("--format"): listed and
    // completed from here, but not taken by the options' own flag code.
    bool byRecordFlag = false;
    // A value this flag takes although it sets `sets` ("--fill 300x200" sets "fill"), for the
    // table's own test; empty for flags that take none or take the option's own value.
    std::string example{};
};

struct OptionSpec {
    // The store's and the block's key: "JpegQuality". A new key raises the settings file block's
    // version, and begins with '!' when a reader that skipped it would write something other than
    // asked (settings/options_block.h), so that older readers refuse such a file.
    std::string key{};
    std::string field{};    // the member's name, shown by --show-settings as "options.<field>"
    std::string topic{};    // the --help section the flags are listed under
    std::string example{};  // a valid value other than the default, for the table's own test
    std::string valueName{};  // what the help shows after a flag that takes a value: "N|default"
    std::vector<OptionFlag> flags{};
    // The record field the option stands in for when it is set; empty for the options the record
    // has no field for.
    std::string overrides{};
    // The version of the settings file's block that first wrote this key. A key added to the table
    // takes a version above every earlier key's, so that readers of earlier versions skip it as a
    // later version's rather than take the block for damaged.
    int since = 1;
    // A reader that skipped this option would write what the user asked to be changed or left
    // out: a settings file's block marks its key (kMustKnowMark) so that such readers refuse it.
    bool mustKnow = false;

    OptionKind kind = OptionKind::Text;
    std::vector<std::string> choices{};  // a Choice's names; a Number's word for 0
    int lowest = 0;                    // a Number's range
    int highest = 0;
    // The option's value as text: what is stored, shown and taken back.
    std::function<std::string(const OutputOptions&)> text{};
    // Takes a value text; false, `options` unchanged, when the option refuses it.
    std::function<bool(OutputOptions&, const std::string&)> read{};

    // Why `value` is refused, naming the flag and what it takes; empty when it is valid.
    std::string Refusal(const std::string& flag, const std::string& value) const;
    bool IsDefault(const OutputOptions& options) const;
};

// The options in the order they are stored and shown.
const std::vector<OptionSpec>& OptionTable();
// The option stored under `key`, or null.
const OptionSpec* OptionKeyed(const std::string& key);
// The option `flag` belongs to, and that form of it; null when no option has that flag.
const OptionSpec* OptionWithFlag(const std::string& flag, const OptionFlag** form = nullptr);

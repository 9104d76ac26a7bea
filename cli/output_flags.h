#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/record_flags.h"
#include "core/record/option_table.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The output options as command-line flags, put over the loaded options as the record flags are
// put over the record: each value is checked as it is read, and the flags change the options only
// once the whole command line has been read. Of two flags that set one option the later wins, but
// each --variant adds to one list, which a later --no-variants empties. The
// flags are those of the option table (record/option_table.h), plus --quality, which sets the
// quality of whichever format the outputs get.
class OutputFlags {
public:
    // Whether `name` ("--quality", "--strip", ...) is an output-option flag, and whether it takes
    // a value.
    static RecordFlags::Kind KindOf(const std::string& name);

    // Takes one flag (its value given when it takes one). Returns why it was refused, naming the
    // flag and the value; empty when taken.
    std::string Take(const std::string& name, const std::string& value = {});

    // Puts the flags over `options`. `record` is the one the run uses, its flags applied and its
    // format row copied in: a quality belongs to the format its outputs get, so it is refused when
    // that format has none or the outputs keep their sources' formats. Returns why, naming the
    // flag; empty when every flag applied.
    std::string ApplyTo(const ProjectConfig& record, OutputOptions& options) const;

private:
    struct Change {
        const OptionSpec* option;
        std::string text;  // a value the option takes
    };

    // Adds a --variant after the first to the list of the last.
    std::string JoinVariant(const std::string& name, const std::string& text);

    std::vector<Change> m_changes;  // in command-line order
    bool m_variantsJoin = false;    // the last flag of the list of variants was a --variant
    std::optional<int> m_quality;   // 0: the library's choice
};

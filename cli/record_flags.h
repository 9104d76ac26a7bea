#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record/output_options.h"
#include "core/record/project_config.h"

// The settings record's fields as command-line flags. Each flag is checked as it is read, with
// the ranges and checks of the window's controls, and the flags change the record only when the
// whole command line has been read: a run's record is the stored, --settings or --defaults one
// with the flags put over it.
class RecordFlags {
public:
    enum class Kind { None, Switch, Value };

    // Whether `name` ("--fit", "-o", ...) is a record flag, and whether it takes a value.
    static Kind KindOf(const std::string& name);

    // Takes one flag (its value given when it takes one). Returns why it was refused, naming the
    // flag and the value; empty when taken.
    std::string Take(const std::string& name, const std::string& value = {});

    // Why the flags taken cannot go together; empty when they can.
    std::string Conflict() const;

    // Puts the flags over `record`. A --fit, --fill or --pad resets the switches of its page to
    // their defaults unless they were given too, whatever their order on the command line, and
    // sets the options' way to meet the box (with --fill's anchor and --pad's colour when given). A --format also sets
    // the options' format: webp or avif with JPEG's row, so that a reader of the record alone
    // converts to JPEG; empty for the others.
    void ApplyTo(ProjectConfig& record, OutputOptions& options) const;

private:
    struct SwitchValue {
        std::int32_t ProjectConfig::*field;
        std::int32_t value;
    };
    struct Box {
        std::int32_t width;
        std::int32_t height;
    };
    struct OneSideValue {
        std::int32_t side;
        std::int32_t pixels;
    };

    std::string TakeValue(const std::string& name, const std::string& value);
    std::string TakeBox(const std::string& name, const std::string& value, BoxMode mode);

    std::optional<std::string> m_outputFolder;
    std::optional<bool> m_changeFolder;
    std::optional<int> m_formatIndex;  // -1: the source's own format
    std::string m_extraFormat;         // a --format the table has no row for
    std::optional<std::string> m_renamePattern;
    std::optional<std::int32_t> m_sequenceStart;
    std::optional<Box> m_fit;  // the box of --fit, --fill or --pad
    BoxMode m_boxMode = BoxMode::Fit;
    std::string m_boxExtra;    // the anchor of --fill or the colour of --pad, as given
    std::optional<float> m_scale;
    std::optional<OneSideValue> m_side;
    std::vector<std::string> m_resizeFlags;  // --fit, --fill, --pad, --scale, --side, --no-resize as given
    std::vector<SwitchValue> m_switches;     // in command-line order
};

// The names --format takes for each row of the format table, lower case: the extension, and the
// label's name before " Format" without its spaces when that differs ("jpeg", "jpeg2000").
std::vector<std::vector<std::string>> OutputFormatNames();

// Every name --format takes, in order: the rows' names, the formats beyond the table, "same".
std::vector<std::string> FormatFlagValues();

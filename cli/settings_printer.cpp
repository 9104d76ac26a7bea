/*
 * Prints the record and then the output options as text, driven by two tables. PrintSettings walks
 * kRecordLines, where a row holds either a function that renders one field or a pointer to a
 * history array, and then walks OptionTable. The small helpers above the table turn fields into
 * text, and texts pass through Escaped so that a value cannot break the line layout.
 */
#include "cli/settings_printer.h"

#include <cstdio>
#include <string>

#include "core/record/option_table.h"

namespace {

std::string Escaped(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a text holding the four characters \x0a shows as
        // \x5cx0a and cannot be taken for a newline, which shows as \x0a. The unsigned cast keeps
        // bytes from 0x80 up, as in UTF-8, out of the control range where char is signed.
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::string ScaleText(float scale)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 50.0f gives "50" and 0.1f gives
    // "0.1", not the digits of its binary value.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

// Taking the array by reference keeps its size in the type, so fields of different lengths share
// this one template and none decays to a bare pointer on the way in.
template <std::size_t N>
std::string Text(const char (&field)[N])
{
    return Escaped(FieldText(field));
}

// The field is a template argument, not a captured value, so that each instance is a plain
// function whose address fits RecordLine::value.
template <auto Field>
std::string Number(const ProjectConfig& record)
{
    return std::to_string(record.*Field);
}

template <auto Field>
std::string FieldLine(const ProjectConfig& record)
{
    return Text(record.*Field);
}

// One line a field of the record, in the record's order; a history is one line a slot.
struct RecordLine {
    const char* name;
    std::string (*value)(const ProjectConfig&);
    // When set, `value` is null and must not be called; PrintSettings tests this member first.
    const char (ProjectConfig::*history)[kHistorySlots][kTextFieldSize] = nullptr;
};

const RecordLine kRecordLines[] = {
    {"magic", [](const ProjectConfig& r) { return Hex(r.magic); }},
    {"reserved", Number<&ProjectConfig::reserved>},
    {"name", FieldLine<&ProjectConfig::name>},
    {"fileList", [](const ProjectConfig& r) { return Hex(r.fileList); }},
    {"preview", Number<&ProjectConfig::preview>},
    {"keepDateTime", Number<&ProjectConfig::keepDateTime>},
    {"askBeforeOverwrite", Number<&ProjectConfig::askBeforeOverwrite>},
    {"changeFormat", Number<&ProjectConfig::changeFormat>},
    {"formatIndex", Number<&ProjectConfig::formatIndex>},
    {"outputFormat.code", [](const ProjectConfig& r) { return std::to_string(r.outputFormat.code); }},
    {"outputFormat.extension", [](const ProjectConfig& r) { return Text(r.outputFormat.extension); }},
    {"changeFolder", Number<&ProjectConfig::changeFolder>},
    {"outputFolder", FieldLine<&ProjectConfig::outputFolder>},
    {"folderHistory", nullptr, &ProjectConfig::folderHistory},
    {"resize", Number<&ProjectConfig::resize>},
    {"resizeMode", Number<&ProjectConfig::resizeMode>},
    {"newWidth", Number<&ProjectConfig::newWidth>},
    {"newHeight", Number<&ProjectConfig::newHeight>},
    {"matchLongSides", Number<&ProjectConfig::matchLongSides>},
    {"keepAspect", Number<&ProjectConfig::keepAspect>},
    {"noEnlarge", Number<&ProjectConfig::noEnlarge>},
    {"scale", [](const ProjectConfig& r) { return ScaleText(r.scale); }},
    {"rename", Number<&ProjectConfig::rename>},
    {"renamePattern", FieldLine<&ProjectConfig::renamePattern>},
    {"patternHistory", nullptr, &ProjectConfig::patternHistory},
    {"sequenceStart", Number<&ProjectConfig::sequenceStart>},
    {"side", Number<&ProjectConfig::side>},
    {"sidePixels", Number<&ProjectConfig::sidePixels>},
};

}  // namespace

void PrintSettings(const ProjectConfig& record, const OutputOptions& options, std::ostream& out)
{
    for (const RecordLine& line : kRecordLines) {
        if (!line.history) {
            out << line.name << " = " << line.value(record) << '\n';
            continue;
        }
        for (std::size_t slot = 0; slot < kHistorySlots; ++slot)
            out << line.name << '[' << slot << "] = " << Text((record.*line.history)[slot]) << '\n';
    }
    for (const OptionSpec& spec : OptionTable())
        out << "options." << spec.field << " = " << Escaped(spec.text(options)) << '\n';
}

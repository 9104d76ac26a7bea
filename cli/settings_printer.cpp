/*
 * Writes a settings record and its output options as text, one "name = value" per line.
 * PrintSettings fixes the order and passes each field to a helper by kind: plain numbers go
 * straight to Line, while texts, hexadecimal numbers, the scale and the qualities are first turned
 * into strings.
 */
#include "cli/settings_printer.h"

#include <cstdio>
#include <string>

namespace {

std::string Escaped(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a text holding the four characters \x0a can be
        // told from a real line feed. Bytes from 0x80 up pass unchanged, which keeps UTF-8
        // readable.
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            // Room for the four characters and the terminating zero.
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        } else {
            shown += c;
        }
    }
    return shown;
}

template <typename T>
void Line(std::ostream& out, const char* name, const T& value)
{
    out << name << " = " << value << '\n';
}

// Taking the field as an array reference lets its size N come from the type, so fields of
// different lengths share this one function.
template <std::size_t N>
void TextLine(std::ostream& out, const char* name, const char (&field)[N])
{
    Line(out, name, Escaped(FieldText(field)));
}

void HistoryLines(std::ostream& out, const char* name, const char (&history)[kHistorySlots][kTextFieldSize])
{
    // Empty slots are printed as well, so the number of lines doesn't depend on the settings.
    for (std::size_t slot = 0; slot < kHistorySlots; ++slot)
        out << name << '[' << slot << "] = " << Escaped(FieldText(history[slot])) << '\n';
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    // Padded to eight digits: 255 shows as 0x000000ff.
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::string ScaleText(float scale)
{
    char text[32];
    // %g drops trailing zeros, so a half prints as 0.5, and it keeps six significant digits.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

std::string QualityText(int quality)
{
    // 0 stands for no chosen quality, so it is shown as a word and not as a number.
    return quality ? std::to_string(quality) : "default";
}

void OptionLines(const OutputOptions& options, std::ostream& out)
{
    Line(out, "options.format", options.format);
    Line(out, "options.jpegQuality", QualityText(options.jpegQuality));
    Line(out, "options.webpQuality", QualityText(options.webpQuality));
    Line(out, "options.avifQuality", QualityText(options.avifQuality));
    // The int cast prints 0 or 1 even if the caller's stream is set to write bools as words.
    Line(out, "options.progressive", int(options.progressive));
    Line(out, "options.metadata", MetadataPolicyName(options.metadata));
    Line(out, "options.toSrgb", int(options.toSrgb));
}

}  // namespace

void PrintSettings(const ProjectConfig& record, const OutputOptions& options, std::ostream& out)
{
    Line(out, "magic", Hex(record.magic));
    Line(out, "reserved", record.reserved);
    TextLine(out, "name", record.name);
    Line(out, "fileList", Hex(record.fileList));
    Line(out, "preview", record.preview);
    Line(out, "keepDateTime", record.keepDateTime);
    Line(out, "askBeforeOverwrite", record.askBeforeOverwrite);
    Line(out, "changeFormat", record.changeFormat);
    Line(out, "formatIndex", record.formatIndex);
    Line(out, "outputFormat.code", record.outputFormat.code);
    TextLine(out, "outputFormat.extension", record.outputFormat.extension);
    Line(out, "changeFolder", record.changeFolder);
    TextLine(out, "outputFolder", record.outputFolder);
    HistoryLines(out, "folderHistory", record.folderHistory);
    Line(out, "resize", record.resize);
    Line(out, "resizeMode", record.resizeMode);
    Line(out, "newWidth", record.newWidth);
    Line(out, "newHeight", record.newHeight);
    Line(out, "matchLongSides", record.matchLongSides);
    Line(out, "keepAspect", record.keepAspect);
    Line(out, "noEnlarge", record.noEnlarge);
    Line(out, "scale", ScaleText(record.scale));
    Line(out, "rename", record.rename);
    TextLine(out, "renamePattern", record.renamePattern);
    HistoryLines(out, "patternHistory", record.patternHistory);
    Line(out, "sequenceStart", record.sequenceStart);
    Line(out, "side", record.side);
    Line(out, "sidePixels", record.sidePixels);
    OptionLines(options, out);
}

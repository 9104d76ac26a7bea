/*
 * Keeps the output folder and the rename pattern in one of two places, the record's fixed field or
 * the options' string. Both setters go through SetText, which fills one place and empties the
 * other, and both getters through TextOf, which asks the record first. The remaining functions
 * check the length and form of a text before it is kept.
 */
#include "core/record/output_texts.h"

#include "core/platform/staging_name.h"

namespace {

template <std::size_t N>
std::string TextOf(const char (&field)[N], const std::string& option)
{
    std::string text = FieldText(field);
    return text.empty() ? option : text;
}

template <std::size_t N>
bool SetText(char (&field)[N], std::string& option, const std::string& text)
{
    // Checked before either place is written, so that a refusal changes nothing.
    if (!FitsPathText(text))
        return false;
    const bool fits = SetFieldText(field, text);
    // The field must end up empty here, since TextOf would prefer any text left in it to the long
    // one in the option.
    if (!fits)
        SetFieldText(field, "");
    option = fits ? std::string() : text;
    return true;
}

}  // namespace

bool FitsPathText(std::string_view text)
{
    return text.size() <= kMaxPathTextSize && text.find('\0') == std::string_view::npos;
}

bool IsLongPathText(std::string_view text)
{
    // A text of exactly the field's size is already long, as the terminator needs a byte: 259
    // bytes fit the 260-byte field, 260 do not.
    return text.size() >= kTextFieldSize && FitsPathText(text);
}

bool IsPlainFolderName(std::string_view text)
{
    constexpr std::size_t kNameMax = 255;
    // The explicit length 2 keeps the NUL in the searched set; without it the view would end at
    // the NUL and look for '/' alone.
    return !text.empty() && text.size() <= kNameMax && text != "." && text != ".." &&
           text.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && !IsStagingName(text);
}

std::string OutputFolderOf(const ProjectConfig& record, const OutputOptions& options)
{
    return TextOf(record.outputFolder, options.outputFolder);
}

std::string RenamePatternOf(const ProjectConfig& record, const OutputOptions& options)
{
    return TextOf(record.renamePattern, options.renamePattern);
}

bool SetOutputFolder(ProjectConfig& record, OutputOptions& options, const std::string& text)
{
    return SetText(record.outputFolder, options.outputFolder, text);
}

bool SetRenamePattern(ProjectConfig& record, OutputOptions& options, const std::string& text)
{
    return SetText(record.renamePattern, options.renamePattern, text);
}

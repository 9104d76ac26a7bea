#include "core/record/watermark.h"

#include <cctype>

namespace {

// The length of the UTF-8 sequence `lead` begins, 0 for a byte no sequence begins with.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

bool IsMarkText(std::string_view text)
{
    if (text.size() > kLongestMarkText)
        return false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        // Control characters would break the line or reach the settings file as they are.
        if (length == 0 || lead < 0x20 || lead == 0x7F || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(text[i + k])))
                return false;
        i += length;
    }
    return true;
}

std::optional<std::string> MarkColourHex(std::string_view text)
{
    // The library's own values of these names, as pad colours get them.
    if (text == "white")
        return "#ffffff";
    if (text == "black")
        return "#000000";
    if (text == "grey")
        return "#bebebe";
    if (!IsPadColour(text) || text.front() != '#')
        return std::nullopt;
    std::string hex = "#";
    for (const char c : text.substr(1))
        hex.append(text.size() == 4 ? 2 : 1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return hex;
}

/*
 * Changes letter case without damaging texts that are not UTF-8. Upper and Fold first ask AsUtf8
 * whether the bytes survive decoding; if not, they fall back to the ASCII mapping, which shifts
 * single bytes in one letter range.
 */
#include "core/platform/text_case.h"

#include <algorithm>
#include <optional>

#include <QString>

namespace text_case {
namespace {

std::string MapAscii(std::string_view text, char first, char last, int shift)
{
    std::string mapped(text);
    // Bytes of multibyte characters lie outside the ASCII letter ranges whether char is signed or
    // not, so they pass unchanged.
    std::transform(mapped.begin(), mapped.end(), mapped.begin(),
                   [=](char c) { return c >= first && c <= last ? static_cast<char>(c + shift) : c; });
    return mapped;
}

// The text as Unicode, or nothing when its bytes are not UTF-8 (a round trip would change them).
std::optional<QString> AsUtf8(std::string_view text)
{
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Invalid bytes decode to a replacement character, so encoding again gives different bytes and
    // exposes them.
    const QByteArray back = unicode.toUtf8();
    if (std::string_view(back.constData(), static_cast<std::size_t>(back.size())) != text)
        return std::nullopt;
    return unicode;
}

}  // namespace

std::string LowerAscii(std::string_view text)
{
    return MapAscii(text, 'A', 'Z', 'a' - 'A');
}

std::string UpperAscii(std::string_view text)
{
    return MapAscii(text, 'a', 'z', 'A' - 'a');
}

std::string Upper(std::string_view text)
{
    const std::optional<QString> unicode = AsUtf8(text);
    // The result can differ in length from the input: "ß" becomes "SS".
    return unicode ? unicode->toUpper().toStdString() : UpperAscii(text);
}

std::string Fold(std::string_view text)
{
    const std::optional<QString> unicode = AsUtf8(text);
    return unicode ? unicode->toCaseFolded().toStdString() : LowerAscii(text);
}

}  // namespace text_case

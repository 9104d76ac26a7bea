/*
 * Supplies the closures through which an option table entry reads and writes its member of
 * OutputOptions as text. Each captures a member pointer, so one table can hold options of
 * different types. A refused text returns false before anything is assigned, leaving the options
 * as they were.
 */
#include "core/record/option_access.h"

#include <charconv>

OptionSpec Entry(OptionSpec entry, Access access)
{
    entry.kind = access.kind;
    entry.choices = std::move(access.choices);
    entry.lowest = access.lowest;
    entry.highest = access.highest;
    entry.text = std::move(access.text);
    entry.read = std::move(access.read);
    return entry;
}

std::optional<int> WholeNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so comparing `end` refuses "80%".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Access Switch(bool OutputOptions::*member)
{
    return {OptionKind::Switch, {}, 0, 1, [member](const OutputOptions& o) { return o.*member ? "1" : "0"; },
            [member](OutputOptions& o, const std::string& text) {
                if (text != "0" && text != "1")
                    return false;
                o.*member = text == "1";
                return true;
            }};
}

Access Number(int OutputOptions::*member, int lowest, int highest, const std::string& zeroWord)
{
    return {OptionKind::Number, {zeroWord}, lowest, highest,
            [member, zeroWord](const OutputOptions& o) { return o.*member ? std::to_string(o.*member) : zeroWord; },
            [member, lowest, highest, zeroWord](OutputOptions& o, const std::string& text) {
                const std::optional<int> value = text == zeroWord ? 0 : WholeNumber(text);
                // 0 passes whatever the range, so a typed "0" is stored like `zeroWord` and shown
                // as that word afterwards.
                if (!value || (*value != 0 && (*value < lowest || *value > highest)))
                    return false;
                o.*member = *value;
                return true;
            }};
}

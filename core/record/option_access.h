#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/record/option_table.h"

// The kind-specific half of an option table entry: how its member is read and written as text.
// The table's files build their entries from these.
struct Access {
    OptionKind kind;
    std::vector<std::string> choices;
    int lowest = 0;
    int highest = 0;
    std::function<std::string(const OutputOptions&)> text;
    std::function<bool(OutputOptions&, const std::string&)> read;
};

// `entry` with `access` as its kind, range and text.
OptionSpec Entry(OptionSpec entry, Access access);

// A decimal whole number and nothing else; none for any other text.
std::optional<int> WholeNumber(const std::string& text);

// "0" or "1".
Access Switch(bool OutputOptions::*member);

// A number from `lowest` to `highest`, or `zeroWord` for 0 (the library's choice).
Access Number(int OutputOptions::*member, int lowest, int highest, const std::string& zeroWord);

// One of `names`, each standing for a value of the member.
template <typename T>
Access Choice(T OutputOptions::*member, std::vector<std::pair<T, std::string>> names)
{
    std::vector<std::string> choices;
    for (const auto& named : names)
        if (!named.second.empty())
            choices.push_back(named.second);
    return {OptionKind::Choice, choices, 0, 0,
            [member, names](const OutputOptions& o) {
                const auto found = std::ranges::find(names, o.*member, &std::pair<T, std::string>::first);
                return found == names.end() ? std::string() : found->second;
            },
            [member, names](OutputOptions& o, const std::string& text) {
                const auto found = std::ranges::find(names, text, &std::pair<T, std::string>::second);
                if (found == names.end())
                    return false;
                o.*member = found->first;
                return true;
            }};
}

// `names` paired with the values of enum E in their order.
template <typename E>
std::vector<std::pair<E, std::string>> Named(const std::vector<std::string>& names)
{
    std::vector<std::pair<E, std::string>> named;
    for (std::size_t i = 0; i < names.size(); ++i)
        named.emplace_back(static_cast<E>(i), names[i]);
    return named;
}

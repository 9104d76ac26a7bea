#pragma once

#include <array>

// An answer to "overwrite?". Ask means none given yet; NoToAll and YesToAll stand for the rest of
// the run that got them.
enum class OverwriteAnswer : int { Ask = 1, Yes = 2, No = 3, Cancel = 4, NoToAll = 5, YesToAll = 6 };

// The question and its five answers, shared by the overwrite dialog and the terminal prompt.
inline constexpr const char* kOverwriteQuestion = "The file already exists, overwrite?";

struct OverwriteChoice {
    OverwriteAnswer answer;
    int buttonId;        // id of the button in the overwrite dialog
    const char* text;    // '&' marks the key letter
};

inline constexpr std::array<OverwriteChoice, 5> kOverwriteChoices{{
    {OverwriteAnswer::Yes, 1042, "&Yes"},
    {OverwriteAnswer::No, 1043, "&No"},
    {OverwriteAnswer::Cancel, 1044, "&Cancel"},
    {OverwriteAnswer::NoToAll, 1045, "N&oToAll"},
    {OverwriteAnswer::YesToAll, 1046, "Y&esToAll"},
}};

// The overwrite dialog's button for `answer`; 0 for Ask, which has none.
constexpr int OverwriteButtonId(OverwriteAnswer answer)
{
    for (const OverwriteChoice& choice : kOverwriteChoices)
        if (choice.answer == answer)
            return choice.buttonId;
    return 0;
}

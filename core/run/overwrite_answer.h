#pragma once

#include <array>
#include <atomic>

// The standing answer to "overwrite?" during a run. The UI side writes it only while the worker
// waits for its question to be answered (and before the worker starts); the worker reads it
// between files. Atomic so that the command line's interrupt path may touch it too.
enum class OverwriteAnswer : int { Ask = 1, Yes = 2, No = 3, Cancel = 4, NoToAll = 5, YesToAll = 6 };

extern std::atomic<OverwriteAnswer> overwriteAnswer;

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

#pragma once

#include "core/platform/win_messages.h"

// The conversion worker's reports to its dialog. FILE, ASK and RESULT are sent (the worker waits
// until the dialog has handled them, so the path text in wParam stays valid); DONE is posted once
// at the end with kStopCode when the run was stopped early, 0 when every file was processed.
inline constexpr unsigned UM_CONVERT_DONE = WM_USER + 0x01;    // wParam 0 or kStopCode
inline constexpr unsigned UM_CONVERT_FILE = WM_USER + 0x02;    // wParam output path (const char*), lParam i
inline constexpr unsigned UM_CONVERT_ASK = WM_USER + 0x04;     // wParam output path (const char*)
inline constexpr unsigned UM_CONVERT_RESULT = WM_USER + 0x05;  // wParam 1 converted / 0 not, lParam i

#pragma once

// Message numbers of the worker/dialog protocol. They keep their historic values so that the
// protocol reads the same everywhere; WM_USER-relative numbers are per dialog and may repeat.
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_USER = 0x0400;

// wParam of WM_QUIT and of the end report when a run was stopped early.
inline constexpr unsigned kStopCode = 16;

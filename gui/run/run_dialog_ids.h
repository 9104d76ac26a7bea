#pragma once

// The controls of the run's dialogs by their template ids. The overwrite question's answer buttons
// are in core/run/overwrite_answer.h, shared with the terminal prompt.
enum DlgConvertControl : int {
    IDC_CONVERT_PROGRESS = 1036,
    IDC_CONVERT_CANCEL = 1037,
    IDC_CONVERT_TOP_LINE = 1038,
    IDC_CONVERT_PATH = 1039,
    IDC_CONVERT_POSITION = 1040,
    IDC_CONVERT_OPEN_DIRECTORY = 1041,
    IDC_CONVERT_TOTALS = 1042,
};

enum DlgOverwriteControl : int {
    IDC_OVERWRITE_ICON = 1041,
    IDC_OVERWRITE_PATH = 1047,
};

enum DlgRunFailuresControl : int {
    IDC_FAILURES_HEADING = 1050,
    IDC_FAILURES_LIST = 1051,
    IDC_FAILURES_COPY = 1052,
};

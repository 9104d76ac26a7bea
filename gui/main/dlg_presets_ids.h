#pragma once

// The controls of the Presets dialog by their template ids.
enum DlgPresetsControl : int {
    IDC_PRESETS_CLOSE = 2,
    IDC_PRESETS_LIST = 1301,
    IDC_PRESETS_USE = 1302,
    IDC_PRESETS_SAVE = 1303,
    IDC_PRESETS_RENAME = 1304,
    IDC_PRESETS_DELETE = 1305,
    IDC_PRESETS_NAME = 1306,
};

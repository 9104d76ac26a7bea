#pragma once

// The controls of the three resize pages by their template ids (the pages are separate
// dialogs, so the percentage page's edit shares its id with a check box of the pixels page).
enum ResizePixelsControl : int {
    IDC_PIXELS_WIDTH = 1027,
    IDC_PIXELS_HEIGHT = 1028,
    IDC_PIXELS_HEIGHT_SPIN = 1030,
    IDC_PIXELS_LONG_SIDES = 1032,
    IDC_PIXELS_KEEP_ASPECT = 1033,
    IDC_PIXELS_NO_ENLARGE = 1034,
    IDC_PIXELS_WIDTH_SPIN = 1035,
};

enum ResizePercentControl : int {
    IDC_PERCENT_SPIN = 1031,
    IDC_PERCENT_SCALE = 1033,
};

enum ResizeSideControl : int {
    IDC_SIDE_PIXELS_SPIN = 1072,
    IDC_SIDE_PIXELS = 1073,
    IDC_SIDE_CHOICE = 1074,
};

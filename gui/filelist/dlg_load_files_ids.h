#pragma once

// The controls of the Loading dialog (template 138) by their template ids.
enum DlgLoadFilesControl : int {
    IDC_LOAD_PROGRESS = 1036,
    IDC_LOAD_PATH = 1039,
    IDC_LOAD_COUNT = 1052,
};

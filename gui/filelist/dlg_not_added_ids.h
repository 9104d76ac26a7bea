#pragma once

// The controls of the Not Added dialog (template 145) by their template ids.
enum DlgNotAddedControl : int {
    IDC_NOT_ADDED_HEADING = 1050,
    IDC_NOT_ADDED_LIST = 1051,
    IDC_NOT_ADDED_COPY = 1052,
    IDC_NOT_ADDED_FOLDER_COUNT = 1053,
    IDC_NOT_ADDED_SHOW_FOLDER_FILES = 1054,
};

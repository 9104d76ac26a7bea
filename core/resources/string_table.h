#pragma once

#include <QString>

// Every user-visible text with a number lives here; code asks for it by number.
enum StringId : int {
    IDS_ABOUTBOX = 101,
    IDS_COLUMN_NAME = 102,
    IDS_COLUMN_SIZE = 103,
    IDS_COLUMN_MODIFIED = 104,
    IDS_COLUMN_ATTRIBUTES = 105,
    IDS_OPEN_FILTER = 106,
    IDS_OUTPUT_FORMATS = 107,
    IDS_SELECT_OUTPUT_FOLDER = 108,
    IDS_NO_FILES = 109,
    IDS_WIDTH_ZERO = 110,
    IDS_PERCENT_ZERO = 111,
    IDS_NO_OUTPUT_FOLDER = 112,
    IDS_HEIGHT_ZERO = 113,
    IDS_CREATE_FOLDER_ASK = 114,
    IDS_CREATE_FOLDER_FAILED = 115,
    IDS_OPF_FILTER = 116,
    IDS_SAVE_FAILED = 117,
    IDS_LOAD_FAILED = 118,
    IDS_CANCEL = 119,
    IDS_DONE = 120,
    IDS_RENAME_HELP = 123,
    IDS_TOTALS = 124,
    IDS_RENAME_NEEDS_TOKEN = 125,
    IDS_SEQUENCE_TIP = 126,
    IDS_SIDE_ZERO = 127,
    IDS_RENAME_HAS_SEPARATOR = 128,
    IDS_RENAME_NAME_TOO_LONG = 129,
    IDS_EXTRA_OUTPUT_FORMATS = 130,
    IDS_QUALITY_RANGE = 131,
    IDS_CROP_RATIO_FORM = 132,
    IDS_CROP_MARGINS_FORM = 133,
    IDS_PAD_COLOUR_FORM = 134,
    IDS_PREVIEW_UNREADABLE = 150,
    IDS_PREVIEW_TOO_LARGE = 151,
    IDS_OPEN_FOLDER_FAILED = 152,
    IDS_NOT_CONVERTED = 153,
    IDS_STORE_NOT_USED = 154,
    IDS_SCALE_LARGE_ASK = 160,
    IDS_NOT_ADDED = 161,
    IDS_FOLDER_FILES_NOT_ADDED = 162,
    IDS_EMPTY_LIST_HINT = 163,
    IDS_SELECT_INPUT_FOLDER = 164,
    IDS_KEPT_FILES = 165,
    IDS_PRESET_NAME_EMPTY = 170,
    IDS_PRESET_NAME_LONG = 171,
    IDS_PRESET_BUILT_IN = 172,
    IDS_PRESET_NAME_TAKEN = 173,
    IDS_PRESET_NOT_STORED = 174,
    IDS_PRESET_REPLACE_ASK = 175,
    IDS_APP_TITLE = 57344,
};

// The text of string `id`, empty when there is none. Texts with printf-style fields ("%s", "%d")
// are filled in by the caller.
QString LoadString(int id);

// The same text as UTF-8 bytes, for the engine's byte-string side.
QByteArray LoadStringUtf8(int id);

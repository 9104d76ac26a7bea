#pragma once

#include <cstddef>
#include <span>

// A dialog laid out as data: positions and sizes in dialog units, as the layouts were designed.
enum class ControlKind {
    PushButton,
    CheckBox,
    RadioButton,
    Static,
    Edit,
    ComboBox,
    ListView,
    ProgressBar,
    UpDown,
    GroupBox,
    Icon,
    Custom,  // the dialog puts a control of its own here (list, preview, link, page)
};

// Style bits of one control; only the ones the dialogs use.
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kAlignCenter = 1u << 0,   // static/edit text centred
    kAlignRight = 1u << 1,    // static text right-aligned
    kVCenter = 1u << 2,       // static text vertically centred
    kTabStop = 1u << 3,
    kGroup = 1u << 4,         // starts a radio group
    kDropDownList = 1u << 5,  // combo box without an edit field
    kReadOnly = 1u << 6,
    kMultiline = 1u << 7,
    kBorder = 1u << 8,
    kVScroll = 1u << 9,
    kDefault = 1u << 10,      // default push button
    kHidden = 1u << 11,
};

struct DialogItem {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    unsigned style;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy;
    std::span<const DialogItem> items;
};

// The layouts were measured with an 8-point dialog font at 96 dots per inch: 4 horizontal units
// are 6 px, 8 vertical units are 13 px.
inline constexpr double kDluX = 1.5;
inline constexpr double kDluY = 1.625;

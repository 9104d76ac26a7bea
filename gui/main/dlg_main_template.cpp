#include "gui/resources/dialog_templates.h"

// The main dialog's layout, in tab order. The list 1001, the preview pane 1007 and the sequence
// spinner 1069 are placeholders that the dialog replaces with its own controls. The labels 1013,
// 1014 and 1025 stand away from the panels here: at run time they are moved onto the combo boxes
// they replace.

namespace {

// Single-line notes, vertically centred on the control they replace.
constexpr unsigned kNote = kVCenter;

const DialogItem kItems[] = {
    // "Add Folder..." takes a row under "Add Files...": the rows below sit 16 units apart instead of
    // 17 and the preview pane gives up the rest.
    {1002, ControlKind::PushButton, "Add Files...", 479, 32, 68, 14, kTabStop},
    {1003, ControlKind::PushButton, "Add Folder...", 479, 48, 68, 14, kTabStop},
    {1026, ControlKind::PushButton, "Up", 479, 64, 32, 14, kTabStop},
    {1027, ControlKind::PushButton, "Down", 479, 80, 32, 14, kTabStop},
    {1004, ControlKind::PushButton, "Remove", 516, 64, 32, 14, kTabStop},
    {1005, ControlKind::PushButton, "Clear", 516, 80, 32, 14, kTabStop},
    {1006, ControlKind::CheckBox, "Preview", 479, 98, 41, 10, kTabStop},
    {1015, ControlKind::CheckBox, "Keep original date/time attributes", 33, 185, 123, 10, kTabStop},
    // A few units right of where the measured font would put it: our font's text of 1015 ends
    // almost at this box otherwise.
    {1016, ControlKind::CheckBox, "Ask before overwrite", 161, 185, 83, 10, kTabStop},
    {1023, ControlKind::CheckBox, "Rename File:", 252, 185, 57, 10, kTabStop},
    {1024, ControlKind::ComboBox, "", 312, 183, 105, 204, kVScroll | kTabStop},
    {1068, ControlKind::Edit, "", 417, 183, 40, 13, kBorder | kAlignCenter | kTabStop},
    {1066, ControlKind::PushButton, "?", 458, 183, 14, 13, kTabStop},
    {1012, ControlKind::CheckBox, "Output Format:", 33, 200, 66, 10, kTabStop},
    {1009, ControlKind::ComboBox, "", 103, 198, 133, 204, kDropDownList | kVScroll | kTabStop},
    {1010, ControlKind::CheckBox, "Output Path:", 252, 200, 58, 10, kTabStop},
    {1011, ControlKind::ComboBox, "", 312, 198, 160, 204, kVScroll | kTabStop},
    {1008, ControlKind::PushButton, "Browse...", 479, 198, 68, 14, kTabStop},
    {1020, ControlKind::CheckBox, "Resize", 33, 248, 37, 10, kTabStop},
    {1021, ControlKind::RadioButton, "In Pixels", 79, 248, 43, 10, kGroup | kTabStop},
    {1022, ControlKind::RadioButton, "In Percentage", 133, 248, 61, 10, kStyleNone},
    {1028, ControlKind::RadioButton, "Based on one side", 205, 248, 74, 10, kStyleNone},
    {1017, ControlKind::PushButton, "Convert", 479, 328, 68, 20, kTabStop},
    {1029, ControlKind::PushButton, "Options...", 214, 334, 68, 14, kTabStop},
    {1070, ControlKind::PushButton, "Picture...", 284, 334, 68, 14, kTabStop},
    {1071, ControlKind::PushButton, "Presets...", 354, 334, 56, 14, kTabStop},
    {1072, ControlKind::PushButton, "Result...", 412, 334, 56, 14, kTabStop},
    {1019, ControlKind::PushButton, "Load Setting...", 144, 334, 68, 14, kTabStop},
    {1018, ControlKind::PushButton, "Save Setting...", 74, 334, 68, 14, kTabStop},
    {1049, ControlKind::PushButton, "About", 33, 334, 39, 14, kTabStop},
    {1001, ControlKind::ListView, "", 33, 32, 439, 114, kTabStop},
    {1007, ControlKind::Custom, "", 479, 110, 68, 36, kStyleNone},
    {1013, ControlKind::Static, "(save by original format.)", 199, 161, 96, 12, kNote},
    {1014, ControlKind::Static, "(Files will be saved in original folder.)", 198, 154, 130, 8, kNote},
    {1069, ControlKind::UpDown, "", 439, 167, 10, 14, kStyleNone},
    {1025, ControlKind::Static, "(Files will be saved in original name.)", 334, 154, 130, 8, kNote},
};

}  // namespace

const DialogTemplate kDlgMain102{102, "tarn-eko Kestrova 1.2", 583, 373, kItems};

/*
 * Lays out the Picture dialog and ties its controls to the output options through small tables,
 * each row pairing a control with an option key. The constructor fills the lists and then Show
 * puts the options' texts into the controls. At OK, accept has Read parse the controls into a
 * copy, and the caller's options are replaced only when the whole of it was read. The watermark
 * part goes the same way through m_watermark, after the tables' rows.
 */
#include "gui/main/dlg_picture_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/record/option_table.h"
#include "core/resources/string_table.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/resources/dialog_templates.h"

namespace {

// A combo box with these styles is picked from, not typed into. The typed ones leave out
// kDropDownList, as the user may enter values that are not offered.
constexpr unsigned kList = kDropDownList | kVScroll | kTabStop;

// After the id, kind and caption come x, y, width, height and style. The kind of a row has to fit
// the widget type the code below asks DlgItem for under that id; labels carry -1, as nothing looks
// them up.
const DialogItem kItems[] = {
    {-1, ControlKind::Static, "Box:", 7, 9, 56, 8, kStyleNone},
    {IDC_PICTURE_BOX_MODE, ControlKind::ComboBox, "", 66, 7, 64, 80, kList},
    {-1, ControlKind::Static, "Fill keeps:", 140, 9, 44, 8, kStyleNone},
    {IDC_PICTURE_ANCHOR, ControlKind::ComboBox, "", 186, 7, 77, 120, kList},
    {-1, ControlKind::Static, "Pad colour:", 7, 26, 56, 8, kStyleNone},
    {IDC_PICTURE_PAD_COLOUR, ControlKind::ComboBox, "", 66, 24, 64, 80, kVScroll | kTabStop},
    {-1, ControlKind::Static, "Crop to ratio:", 7, 47, 56, 8, kStyleNone},
    {IDC_PICTURE_CROP_RATIO, ControlKind::ComboBox, "", 66, 45, 90, 100, kVScroll | kTabStop},
    {-1, ControlKind::Static, "W:H or W:H:anchor", 162, 47, 121, 8, kStyleNone},
    {-1, ControlKind::Static, "Crop margins:", 7, 64, 56, 8, kStyleNone},
    {IDC_PICTURE_CROP_MARGINS, ControlKind::Edit, "", 66, 62, 90, 12, kBorder | kTabStop},
    {-1, ControlKind::Static, "top,right,bottom,left [%]", 162, 64, 121, 8, kStyleNone},
    {-1, ControlKind::Static, "Rotate:", 7, 85, 56, 8, kStyleNone},
    {IDC_PICTURE_ROTATE, ControlKind::ComboBox, "", 66, 83, 64, 80, kList},
    {IDC_PICTURE_FLIP, ControlKind::CheckBox, "Flip", 140, 84, 50, 10, kTabStop},
    {IDC_PICTURE_FLOP, ControlKind::CheckBox, "Flop", 196, 84, 50, 10, kTabStop},
    {IDC_PICTURE_TURN_TO_BOX, ControlKind::CheckBox, "Turn to the box's orientation", 66, 99, 160, 10, kTabStop},
    {-1, ControlKind::Static, "Resize filter:", 7, 118, 56, 8, kStyleNone},
    {IDC_PICTURE_FILTER, ControlKind::ComboBox, "", 66, 116, 64, 100, kList},
    {-1, ControlKind::Static, "Sharpen:", 140, 118, 44, 8, kStyleNone},
    {IDC_PICTURE_SHARPEN, ControlKind::ComboBox, "", 186, 116, 77, 80, kList},
    // The watermark, laid over the picture once it has its size.
    {-1, ControlKind::Static, "Watermark:", 7, 137, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_NONE, ControlKind::RadioButton, "None", 66, 136, 40, 10, kGroup | kTabStop},
    {IDC_PICTURE_MARK_TEXT, ControlKind::RadioButton, "Text", 110, 136, 40, 10, kStyleNone},
    {IDC_PICTURE_MARK_IMAGE, ControlKind::RadioButton, "Image", 154, 136, 44, 10, kStyleNone},
    {-1, ControlKind::Static, "Text:", 7, 154, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_WORDS, ControlKind::Edit, "", 66, 152, 217, 12, kBorder | kTabStop},
    {-1, ControlKind::Static, "Image file:", 7, 171, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_FILE, ControlKind::Edit, "", 66, 169, 160, 12, kBorder | kTabStop},
    {IDC_PICTURE_MARK_BROWSE, ControlKind::PushButton, "Browse...", 230, 168, 53, 14, kTabStop},
    {-1, ControlKind::Static, "Size (%):", 7, 188, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_SIZE, ControlKind::Edit, "", 66, 186, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_PICTURE_MARK_SIZE_SPIN, ControlKind::UpDown, "", 92, 186, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "Text colour:", 140, 188, 44, 8, kStyleNone},
    {IDC_PICTURE_MARK_COLOUR, ControlKind::ComboBox, "", 186, 186, 77, 80, kVScroll | kTabStop},
    {-1, ControlKind::Static, "Opacity (%):", 7, 205, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_OPACITY, ControlKind::Edit, "", 66, 203, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_PICTURE_MARK_OPACITY_SPIN, ControlKind::UpDown, "", 92, 203, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "Position:", 140, 205, 44, 8, kStyleNone},
    {IDC_PICTURE_MARK_ANCHOR, ControlKind::ComboBox, "", 186, 203, 77, 120, kList},
    {-1, ControlKind::Static, "Margin (%):", 7, 222, 56, 8, kStyleNone},
    {IDC_PICTURE_MARK_MARGIN, ControlKind::Edit, "", 66, 220, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_PICTURE_MARK_MARGIN_SPIN, ControlKind::UpDown, "", 92, 220, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "Size and margin: % of the output's shorter side", 110, 222, 173, 8, kStyleNone},
    {kOkButtonId, ControlKind::PushButton, "OK", 179, 240, 50, 14, kDefault | kTabStop},
    {IDC_PICTURE_CANCEL, ControlKind::PushButton, "Cancel", 233, 240, 50, 14, kTabStop},
};

// The controls are bound to the options by their keys in the option table, which reads and writes
// each value as the store and the command do: a list holds the option's own words, a typed field
// its text, offered the common values.
struct ListRow {
    int combo;
    const char* key;
};
// The items themselves come from the option's choices, so a word added to the option table appears
// here without a change to this file.
constexpr ListRow kLists[] = {
    {IDC_PICTURE_BOX_MODE, "BoxMode"},   {IDC_PICTURE_ANCHOR, "FillAnchor"},   {IDC_PICTURE_ROTATE, "Rotate"},
    {IDC_PICTURE_FILTER, "ResizeFilter"}, {IDC_PICTURE_SHARPEN, "Sharpen"},
};

// A field the user may type into. The offered values fill a combo box's list and are suggestions;
// the option's own read decides what is accepted.
struct TypedRow {
    int field;
    const char* key;
    int refusal;  // the message that says what the field takes
    std::vector<std::string> offered;
};
// Read checks the fields in this order and stops at the first refusal: with both the pad colour
// and the margins unreadable, only the pad colour is reported. The margins are a plain edit, so
// that row offers nothing.
const TypedRow kTyped[] = {
    {IDC_PICTURE_PAD_COLOUR, "PadColour", IDS_PAD_COLOUR_FORM, {"white", "black", "grey", "transparent"}},
    {IDC_PICTURE_CROP_RATIO, "CropRatio", IDS_CROP_RATIO_FORM, {"", "1:1", "4:3", "3:2", "16:9", "4:5"}},
    {IDC_PICTURE_CROP_MARGINS, "CropMargins", IDS_CROP_MARGINS_FORM, {}},
};

// A check box whose option has the text "1" for on and "0" for off.
struct SwitchRow {
    int button;
    const char* key;
};
constexpr SwitchRow kSwitches[] = {
    {IDC_PICTURE_FLIP, "Flip"}, {IDC_PICTURE_FLOP, "Flop"}, {IDC_PICTURE_TURN_TO_BOX, "TurnToBox"}};

// The key must be one the option table has, because the result of the lookup is dereferenced at
// once.
const OptionSpec& Option(const char* key)
{
    return *OptionKeyed(key);
}

// Gives the edit the user types in, whether the row names a combo box or a plain edit, so that
// Show and Read need not tell them apart.
QLineEdit* TypedField(const QWidget& dialog, const TypedRow& row)
{
    // The cast is null for a plain edit, which then takes the return below. lineEdit() is null for
    // a combo box that is not editable, so a combo in kTyped has to be an editable one.
    if (auto* combo = qobject_cast<QComboBox*>(DlgItem(&dialog, row.field)))
        return combo->lineEdit();
    return DlgItem<QLineEdit>(&dialog, row.field);
}

}  // namespace

// The buttons end at 240 + 14 = 254 down and 233 + 50 = 283 across, which leaves a margin of 7
// units in 261 and 290. A row added to the table needs the height raised with it.
const DialogTemplate kDlgPictureOptions146{146, "Picture", 290, 261, kItems};

// Keeps a reference to the caller's options, which must therefore outlive the dialog.
CDlgPictureOptions::CDlgPictureOptions(OutputOptions& options, QWidget* parent)
    : CMyDlgBase(kDlgPictureOptions146, parent, false), m_options(options), m_watermark(*this)
{
    // Rejecting needs no undoing, since nothing but accept writes to m_options.
    connect(DlgItem<QPushButton>(this, IDC_PICTURE_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    for (const ListRow& row : kLists)
        for (const std::string& choice : Option(row.key).choices)
            DlgItem<QComboBox>(this, row.combo)->addItem(QString::fromStdString(choice));
    // The cast passes over a typed row that is a plain edit, which has no list to fill.
    for (const TypedRow& row : kTyped)
        if (auto* combo = qobject_cast<QComboBox*>(DlgItem(this, row.field)))
            for (const std::string& value : row.offered)
                combo->addItem(QString::fromStdString(value));
    // Comes after the lists are filled: in a combo box that is not editable, setCurrentText
    // selects an item already there and does nothing for a text it cannot find.
    Show();
}

void CDlgPictureOptions::Show()
{
    for (const ListRow& row : kLists)
        DlgItem<QComboBox>(this, row.combo)->setCurrentText(QString::fromStdString(Option(row.key).text(m_options)));
    for (const TypedRow& row : kTyped)
        TypedField(*this, row)->setText(QString::fromStdString(Option(row.key).text(m_options)));
    // A text other than "1" leaves the box clear.
    for (const SwitchRow& row : kSwitches)
        DlgItem<QCheckBox>(this, row.button)->setChecked(Option(row.key).text(m_options) == "1");
    m_watermark.Show(m_options);
}

// Values read before a refusal have already been written to `options`, so the caller must pass a
// copy it can throw away.
bool CDlgPictureOptions::Read(OutputOptions& options)
{
    // The results are not tested here, as the items of these lists are the option's own words.
    for (const ListRow& row : kLists)
        Option(row.key).read(options, DlgItem<QComboBox>(this, row.combo)->currentText().toStdString());
    for (const TypedRow& row : kTyped) {
        QLineEdit* field = TypedField(*this, row);
        // Blanks around the text are dropped first, so " white " is read as "white".
        if (!Option(row.key).read(options, field->text().trimmed().toStdString())) {
            ShowMessageBox(this, LoadString(row.refusal), MbIcon::Warning);
            DlgItem(this, row.field)->setFocus();
            // With the refused text selected, the next key typed replaces it.
            field->selectAll();
            return false;
        }
    }
    for (const SwitchRow& row : kSwitches)
        Option(row.key).read(options, DlgItem<QCheckBox>(this, row.button)->isChecked() ? "1" : "0");
    // Read last, so the watermark is looked at only once the typed fields above have been
    // accepted.
    return m_watermark.Read(options);
}

void CDlgPictureOptions::accept()
{
    // Starts from the current options rather than from defaults, so that whatever has no control
    // in this dialog keeps its value.
    OutputOptions read = m_options;
    if (!Read(read))
        return;
    // Written before the dialog ends, so the caller finds the new options as soon as it learns of
    // the acceptance.
    m_options = read;
    CMyDlgBase::accept();
}

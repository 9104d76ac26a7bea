/*
 * Edits the output options in a modal form whose result counts only as a whole. Small tables tie
 * check boxes, radio buttons and quality fields to option keys, so the same loops fill the
 * controls and read them back, while the sub-folder, target size and variants have their own
 * steps. The constructor wires the controls and then calls Show, which copies the options into
 * them. OK runs accept, which has Read fill a copy and replaces the held options only when every
 * part was taken; otherwise the dialog stays open.
 */
#include "gui/main/dlg_output_options.h"

#include <map>
#include <string>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/options/quality_values.h"
#include "core/record/option_table.h"
#include "core/resources/string_table.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/main/resize_page.h"
#include "gui/main/variants_field.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/resources/dialog_templates.h"

namespace {

const char* const kBesideInRefused =
    "The sub-folder beside each source is one folder name: without \"/\", and not \".\" or \"..\".";

// Labels carry the id -1 because no code looks them up. Each spinner lies over the right end of
// its field: the JPEG field spans 140 to 176 and its spinner 166 to 176, so moving or widening one
// means changing the other too. kGroup stands on the first radio button of each run.
const DialogItem kItems[] = {
    {-1, ControlKind::Static, "JPEG quality:", 7, 8, 52, 8, kStyleNone},
    {IDC_OPTIONS_JPEG_DEFAULT, ControlKind::CheckBox, "Same as source", 62, 7, 72, 10, kTabStop},
    {IDC_OPTIONS_JPEG_QUALITY, ControlKind::Edit, "", 140, 6, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_OPTIONS_JPEG_SPIN, ControlKind::UpDown, "", 166, 6, 10, 12, kStyleNone},
    {IDC_OPTIONS_PROGRESSIVE, ControlKind::CheckBox, "Progressive JPEG", 62, 22, 80, 10, kTabStop},
    {-1, ControlKind::Static, "WebP quality:", 7, 41, 52, 8, kStyleNone},
    {IDC_OPTIONS_WEBP_DEFAULT, ControlKind::CheckBox, "Library default", 62, 40, 72, 10, kTabStop},
    {IDC_OPTIONS_WEBP_QUALITY, ControlKind::Edit, "", 140, 39, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_OPTIONS_WEBP_SPIN, ControlKind::UpDown, "", 166, 39, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "AVIF quality:", 7, 57, 52, 8, kStyleNone},
    {IDC_OPTIONS_AVIF_DEFAULT, ControlKind::CheckBox, "Library default", 62, 56, 72, 10, kTabStop},
    {IDC_OPTIONS_AVIF_QUALITY, ControlKind::Edit, "", 140, 55, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_OPTIONS_AVIF_SPIN, ControlKind::UpDown, "", 166, 55, 10, 12, kStyleNone},
    // Beside the qualities, the size a JPEG or WebP output is kept within by lowering its quality.
    {-1, ControlKind::Static, "Target size:", 190, 8, 56, 8, kStyleNone},
    {IDC_OPTIONS_MAX_BYTES, ControlKind::Edit, "", 248, 6, 44, 12, kBorder | kTabStop},
    {-1, ControlKind::Static, "bytes: 300K, K = 1000", 296, 8, 76, 8, kStyleNone},
    {-1, ControlKind::Static, "Lowest quality:", 190, 24, 56, 8, kStyleNone},
    {IDC_OPTIONS_MIN_QUALITY, ControlKind::Edit, "", 248, 22, 36, 12, kBorder | kAlignCenter | kTabStop},
    {IDC_OPTIONS_MIN_QUALITY_SPIN, ControlKind::UpDown, "", 274, 22, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "If missed:", 190, 41, 56, 8, kStyleNone},
    {IDC_OPTIONS_MISS_WARN, ControlKind::RadioButton, "Write it all the same, and warn", 248, 40, 124, 10,
     kGroup | kTabStop},
    {IDC_OPTIONS_MISS_FAIL, ControlKind::RadioButton, "Do not write it", 248, 53, 124, 10, kStyleNone},
    {-1, ControlKind::Static, "Metadata:", 7, 75, 52, 8, kStyleNone},
    {IDC_OPTIONS_KEEP_ALL, ControlKind::RadioButton, "Keep all", 62, 74, 60, 10, kGroup | kTabStop},
    {IDC_OPTIONS_REMOVE, ControlKind::RadioButton, "Remove private data, keep colour profile and copyright", 62, 87, 200, 10,
     kStyleNone},
    {IDC_OPTIONS_REMOVE_ALL, ControlKind::RadioButton, "Remove all, colour profile too (colours go to sRGB)", 62, 100, 200, 10,
     kStyleNone},
    {IDC_OPTIONS_TO_SRGB, ControlKind::CheckBox, "Convert colours to sRGB", 62, 118, 100, 10, kTabStop},
    {-1, ControlKind::Static, "Name taken:", 7, 137, 52, 8, kStyleNone},
    {IDC_OPTIONS_TAKEN_ASK, ControlKind::RadioButton, "Ask, or replace when not asking", 62, 136, 200, 10,
     kGroup | kTabStop},
    {IDC_OPTIONS_TAKEN_KEEP_OLD, ControlKind::RadioButton, "Keep the old file, skip the new one", 62, 149, 200, 10,
     kStyleNone},
    {IDC_OPTIONS_TAKEN_KEEP_BOTH, ControlKind::RadioButton, "Keep both: name the new file NAME_1, NAME_2, ...", 62,
     162, 200, 10, kStyleNone},
    {-1, ControlKind::Static, "Folders:", 7, 178, 52, 8, kStyleNone},
    {IDC_OPTIONS_KEEP_STRUCTURE, ControlKind::CheckBox, "Keep the folder structure in the output folder", 62, 177,
     200, 10, kTabStop},
    {-1, ControlKind::Static, "Sub-folder beside each source:", 62, 193, 112, 8, kStyleNone},
    {IDC_OPTIONS_BESIDE_IN, ControlKind::Edit, "", 176, 191, 86, 12, kBorder | kTabStop},
    {-1, ControlKind::Static, "Variants:", 7, 212, 52, 8, kStyleNone},
    {IDC_OPTIONS_VARIANTS, ControlKind::Edit, "", 62, 210, 310, 12, kBorder | kTabStop},
    {-1, ControlKind::Static, "Several outputs of each source, e.g. 2048x2048,suffix=_2048;256x256,folder=thumbs",
     62, 225, 310, 8, kStyleNone},
    {kOkButtonId, ControlKind::PushButton, "OK", 268, 241, 50, 14, kDefault | kTabStop},
    {IDC_OPTIONS_CANCEL, ControlKind::PushButton, "Cancel", 322, 241, 50, 14, kTabStop},
};

// The controls are bound to the options by their keys in the option table, which reads and writes
// each value as the store and the command do.

// A quality: its "library's choice" box, its field with the spinner, and the option it sets.
struct QualityRow {
    // Checked means the option holds the first of its listed choices instead of a number.
    int libraryChoice;
    int edit;
    int spin;
    const char* key;
};
// The constructor, Show and Read all loop over these rows, so a further quality needs a row here,
// its three controls in kItems and a key in the option table.
constexpr QualityRow kQualityRows[] = {
    {IDC_OPTIONS_JPEG_DEFAULT, IDC_OPTIONS_JPEG_QUALITY, IDC_OPTIONS_JPEG_SPIN, "JpegQuality"},
    {IDC_OPTIONS_WEBP_DEFAULT, IDC_OPTIONS_WEBP_QUALITY, IDC_OPTIONS_WEBP_SPIN, "WebpQuality"},
    {IDC_OPTIONS_AVIF_DEFAULT, IDC_OPTIONS_AVIF_QUALITY, IDC_OPTIONS_AVIF_SPIN, "AvifQuality"},
};

// A check box of a switch, or a radio button that stands for one value of a choice.
struct ValueRow {
    int button;
    // Rows of kChoiceRows with the same key end up in one button group.
    const char* key;
    const char* value;  // what the option holds while the button is checked
};
// The value given is the checked one; Read writes "0" for an unchecked box.
constexpr ValueRow kSwitches[] = {
    {IDC_OPTIONS_PROGRESSIVE, "Progressive", "1"},
    {IDC_OPTIONS_TO_SRGB, "ConvertToSrgb", "1"},
    {IDC_OPTIONS_KEEP_STRUCTURE, "KeepStructure", "1"},
};
// The radio buttons, each group one choice.
constexpr ValueRow kChoiceRows[] = {
    {IDC_OPTIONS_KEEP_ALL, "Metadata", "keep"},
    {IDC_OPTIONS_REMOVE, "Metadata", "remove"},
    {IDC_OPTIONS_REMOVE_ALL, "Metadata", "remove-all"},
    {IDC_OPTIONS_TAKEN_ASK, "TakenName", "ask"},
    {IDC_OPTIONS_TAKEN_KEEP_OLD, "TakenName", "keep-old"},
    {IDC_OPTIONS_TAKEN_KEEP_BOTH, "TakenName", "keep-both"},
};

// The key must be one the option table has, since the lookup's result is dereferenced unchecked.
const OptionSpec& Option(const char* key)
{
    return *OptionKeyed(key);
}

// Compares the option's whole text form, so a row's value must be spelled exactly as the option
// writes it: "remove" does not match an option that holds "remove-all".
bool Holds(const OutputOptions& options, const ValueRow& row)
{
    return Option(row.key).text(options) == row.value;
}

// The field and its spinner take a number only while the library does not choose.
void EnableQuality(const QWidget& dialog, const QualityRow& row, bool enabled)
{
    DlgItem(&dialog, row.edit)->setEnabled(enabled);
    DlgItem(&dialog, row.spin)->setEnabled(enabled);
}

}  // namespace

// The size leaves a margin of 7 units beyond the Cancel button: it ends at 322 + 50 = 372 of 379
// across and at 241 + 14 = 255 of 262 down.
const DialogTemplate kDlgOutputOptions144{144, "Options", 379, 262, kItems};

CDlgOutputOptions::CDlgOutputOptions(OutputOptions& options, QWidget* parent)
    : CMyDlgBase(kDlgOutputOptions144, parent, false), m_options(options), m_targetSize(*this)
{
    connect(DlgItem<QPushButton>(this, IDC_OPTIONS_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    // The buttons of one option exclude each other only: the template's radio buttons share a parent.
    std::map<std::string, QButtonGroup*> groups;
    for (const ValueRow& row : kChoiceRows) {
        // A key seen for the first time gets a null entry, and the reference lets the new group be
        // stored in the map itself. The six rows thus give two groups, which the dialog owns as
        // their parent; the map is needed only during this loop.
        QButtonGroup*& group = groups[row.key];
        if (!group)
            group = new QButtonGroup(this);
        group->addButton(DlgItem<QRadioButton>(this, row.button));
    }
    for (const QualityRow& row : kQualityRows) {
        AttachUpDown(*this, {row.spin, row.edit, kQualityLower, kQualityUpper, false});
        // The number is kept while the library chooses, in case the user changes their mind; an
        // empty field offers one to start from.
        auto* libraryChoice = DlgItem<QCheckBox>(this, row.libraryChoice);
        // The clicked signal comes from the user and not from setChecked, so filling the controls
        // in Show never puts the starting number into a field. The row is captured by value
        // because the handler outlives the loop.
        connect(libraryChoice, &QCheckBox::clicked, this, [this, row](bool checked) {
            EnableQuality(*this, row, !checked);
            auto* edit = DlgItem<QLineEdit>(this, row.edit);
            if (!checked && edit->text().isEmpty())
                edit->setText(QString::number(kQualityStart));
        });
    }
    // Comes after the grouping: while all the radio buttons still excluded each other, checking
    // the one for "TakenName" would clear the one for "Metadata".
    Show();
}

void CDlgOutputOptions::Show()
{
    for (const QualityRow& row : kQualityRows) {
        const OptionSpec& option = Option(row.key);
        // A quality option lists its "library's choice" word first, so a text equal to that entry
        // means no number is set.
        const bool libraryChoice = option.text(m_options) == option.choices.front();
        DlgItem<QLineEdit>(this, row.edit)->setText(libraryChoice ? QString() : QString::fromStdString(option.text(m_options)));
        DlgItem<QCheckBox>(this, row.libraryChoice)->setChecked(libraryChoice);
        EnableQuality(*this, row, !libraryChoice);
    }
    for (const ValueRow& row : kSwitches)
        DlgItem<QCheckBox>(this, row.button)->setChecked(Holds(m_options, row));
    for (const ValueRow& row : kChoiceRows)
        if (Holds(m_options, row))
            DlgItem<QRadioButton>(this, row.button)->setChecked(true);
    DlgItem<QLineEdit>(this, IDC_OPTIONS_BESIDE_IN)->setText(QString::fromStdString(m_options.besideIn));
    ShowVariants(*this, IDC_OPTIONS_VARIANTS, m_options);
    m_targetSize.Show(m_options);
}

// Stops at the first entry that is refused and returns false. By then `options` may already hold
// the earlier values, so the caller must pass a copy it can throw away.
bool CDlgOutputOptions::Read(OutputOptions& options)
{
    for (const QualityRow& row : kQualityRows) {
        const OptionSpec& option = Option(row.key);
        // The field is not looked at while the box is checked, so a number out of range left in it
        // does not block OK.
        if (DlgItem<QCheckBox>(this, row.libraryChoice)->isChecked()) {
            option.read(options, option.choices.front());
            continue;
        }
        auto* edit = DlgItem<QLineEdit>(this, row.edit);
        const std::optional<int> quality = ReadQuality(edit->text().toStdString());
        if (!quality) {
            ShowMessageBox(this, LoadString(IDS_QUALITY_RANGE), MbIcon::Warning);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        // The number goes in as text through the option's own reader, 80 as "80".
        option.read(options, std::to_string(*quality));
    }
    if (!m_targetSize.Read(options))
        return false;
    for (const ValueRow& row : kSwitches)
        Option(row.key).read(options, DlgItem<QCheckBox>(this, row.button)->isChecked() ? row.value : "0");
    for (const ValueRow& row : kChoiceRows)
        if (DlgItem<QRadioButton>(this, row.button)->isChecked())
            Option(row.key).read(options, row.value);
    auto* besideIn = DlgItem<QLineEdit>(this, IDC_OPTIONS_BESIDE_IN);
    // Free text can be refused, so this result is checked, unlike those of the switches and
    // choices, whose values come from the tables.
    if (!Option("BesideIn").read(options, besideIn->text().toStdString())) {
        ShowMessageBox(this, QString::fromUtf8(kBesideInRefused), MbIcon::Warning);
        besideIn->setFocus();
        besideIn->selectAll();
        return false;
    }
    // The variants come last, so their result decides the whole reading.
    return ReadVariants(*this, IDC_OPTIONS_VARIANTS, options);
}

void CDlgOutputOptions::accept()
{
    // Starting from the held options keeps the value of any option that has no control here.
    OutputOptions read = m_options;
    if (!Read(read))
        return;
    // Reached only after a complete reading; the early return above skips the base accept as well,
    // which leaves the dialog open for correction.
    m_options = read;
    CMyDlgBase::accept();
}

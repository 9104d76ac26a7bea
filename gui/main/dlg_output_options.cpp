#include "gui/main/dlg_output_options.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/options/quality_values.h"
#include "core/record/option_table.h"
#include "core/resources/string_table.h"
#include "gui/main/resize_page.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/resources/dialog_templates.h"

namespace {

constexpr int kIdCancel = 2;
constexpr int kIdJpegDefault = 1101;
constexpr int kIdJpegQuality = 1102;
constexpr int kIdJpegSpin = 1103;
constexpr int kIdProgressive = 1104;
constexpr int kIdWebpDefault = 1105;
constexpr int kIdWebpQuality = 1106;
constexpr int kIdWebpSpin = 1107;
constexpr int kIdAvifDefault = 1108;
constexpr int kIdAvifQuality = 1109;
constexpr int kIdAvifSpin = 1110;
constexpr int kIdKeepAll = 1111;
constexpr int kIdRemove = 1112;
constexpr int kIdRemoveAll = 1113;
constexpr int kIdToSrgb = 1114;

const DialogItem kItems[] = {
    {-1, ControlKind::Static, "JPEG quality:", 7, 8, 52, 8, kStyleNone},
    {kIdJpegDefault, ControlKind::CheckBox, "Same as source", 62, 7, 72, 10, kTabStop},
    {kIdJpegQuality, ControlKind::Edit, "", 140, 6, 36, 12, kBorder | kAlignCenter | kTabStop},
    {kIdJpegSpin, ControlKind::UpDown, "", 166, 6, 10, 12, kStyleNone},
    {kIdProgressive, ControlKind::CheckBox, "Progressive JPEG", 62, 22, 80, 10, kTabStop},
    {-1, ControlKind::Static, "WebP quality:", 7, 41, 52, 8, kStyleNone},
    {kIdWebpDefault, ControlKind::CheckBox, "Library default", 62, 40, 72, 10, kTabStop},
    {kIdWebpQuality, ControlKind::Edit, "", 140, 39, 36, 12, kBorder | kAlignCenter | kTabStop},
    {kIdWebpSpin, ControlKind::UpDown, "", 166, 39, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "AVIF quality:", 7, 57, 52, 8, kStyleNone},
    {kIdAvifDefault, ControlKind::CheckBox, "Library default", 62, 56, 72, 10, kTabStop},
    {kIdAvifQuality, ControlKind::Edit, "", 140, 55, 36, 12, kBorder | kAlignCenter | kTabStop},
    {kIdAvifSpin, ControlKind::UpDown, "", 166, 55, 10, 12, kStyleNone},
    {-1, ControlKind::Static, "Metadata:", 7, 75, 52, 8, kStyleNone},
    {kIdKeepAll, ControlKind::RadioButton, "Keep all", 62, 74, 60, 10, kGroup | kTabStop},
    {kIdRemove, ControlKind::RadioButton, "Remove private data, keep colour profile and copyright", 62, 87, 200, 10,
     kStyleNone},
    {kIdRemoveAll, ControlKind::RadioButton, "Remove all, colour profile too (colours go to sRGB)", 62, 100, 200, 10,
     kStyleNone},
    {kIdToSrgb, ControlKind::CheckBox, "Convert colours to sRGB", 62, 118, 100, 10, kTabStop},
    {kOkButtonId, ControlKind::PushButton, "OK", 159, 138, 50, 14, kDefault | kTabStop},
    {kIdCancel, ControlKind::PushButton, "Cancel", 213, 138, 50, 14, kTabStop},
};

// The controls are bound to the options by their keys in the option table, which reads and writes
// each value as the store and the command do.

// A quality: its "library's choice" box, its field with the spinner, and the option it sets.
struct QualityRow {
    int libraryChoice;
    int edit;
    int spin;
    const char* key;
};
constexpr QualityRow kQualityRows[] = {
    {kIdJpegDefault, kIdJpegQuality, kIdJpegSpin, "JpegQuality"},
    {kIdWebpDefault, kIdWebpQuality, kIdWebpSpin, "WebpQuality"},
    {kIdAvifDefault, kIdAvifQuality, kIdAvifSpin, "AvifQuality"},
};

// A check box of a switch, or a radio button that stands for one value of a choice.
struct ValueRow {
    int button;
    const char* key;
    const char* value;  // what the option holds while the button is checked
};
constexpr ValueRow kSwitches[] = {
    {kIdProgressive, "Progressive", "1"},
    {kIdToSrgb, "ConvertToSrgb", "1"},
};
constexpr ValueRow kMetadataRows[] = {
    {kIdKeepAll, "Metadata", "keep"},
    {kIdRemove, "Metadata", "remove"},
    {kIdRemoveAll, "Metadata", "remove-all"},
};

const OptionSpec& Option(const char* key)
{
    return *OptionKeyed(key);
}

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

const DialogTemplate kDlgOutputOptions144{144, "Options", 270, 159, kItems};

CDlgOutputOptions::CDlgOutputOptions(OutputOptions& options, QWidget* parent)
    : CMyDlgBase(kDlgOutputOptions144, parent, false), m_options(options)
{
    connect(DlgItem<QPushButton>(this, kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
    for (const QualityRow& row : kQualityRows) {
        AttachUpDown(*this, {row.spin, row.edit, kQualityLower, kQualityUpper, false});
        // The number is kept while the library chooses, in case the user changes their mind; an
        // empty field offers one to start from.
        auto* libraryChoice = DlgItem<QCheckBox>(this, row.libraryChoice);
        connect(libraryChoice, &QCheckBox::clicked, this, [this, row](bool checked) {
            EnableQuality(*this, row, !checked);
            auto* edit = DlgItem<QLineEdit>(this, row.edit);
            if (!checked && edit->text().isEmpty())
                edit->setText(QString::number(kQualityStart));
        });
    }
    Show();
}

void CDlgOutputOptions::Show()
{
    for (const QualityRow& row : kQualityRows) {
        const OptionSpec& option = Option(row.key);
        const bool libraryChoice = option.text(m_options) == option.choices.front();
        DlgItem<QLineEdit>(this, row.edit)->setText(libraryChoice ? QString() : QString::fromStdString(option.text(m_options)));
        DlgItem<QCheckBox>(this, row.libraryChoice)->setChecked(libraryChoice);
        EnableQuality(*this, row, !libraryChoice);
    }
    for (const ValueRow& row : kSwitches)
        DlgItem<QCheckBox>(this, row.button)->setChecked(Holds(m_options, row));
    for (const ValueRow& row : kMetadataRows)
        if (Holds(m_options, row))
            DlgItem<QRadioButton>(this, row.button)->setChecked(true);
}

bool CDlgOutputOptions::Read(OutputOptions& options)
{
    for (const QualityRow& row : kQualityRows) {
        const OptionSpec& option = Option(row.key);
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
        option.read(options, std::to_string(*quality));
    }
    for (const ValueRow& row : kSwitches)
        Option(row.key).read(options, DlgItem<QCheckBox>(this, row.button)->isChecked() ? row.value : "0");
    for (const ValueRow& row : kMetadataRows)
        if (DlgItem<QRadioButton>(this, row.button)->isChecked())
            Option(row.key).read(options, row.value);
    return true;
}

void CDlgOutputOptions::accept()
{
    OutputOptions read = m_options;
    if (!Read(read))
        return;
    m_options = read;
    CMyDlgBase::accept();
}

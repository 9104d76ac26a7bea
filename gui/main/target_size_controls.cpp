/*
 * Moves the byte limit, the quality floor and the choice for a missed limit between the dialog and
 * the output options. The texts go through the option table both ways, so its entries decide what
 * is accepted. The limit field governs the others: Follow locks them while it is blank, and Read
 * then leaves their options alone. Read stops at the first field refused.
 */
#include "gui/main/target_size_controls.h"

#include <string>

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

#include "core/record/option_table.h"
#include "core/resources/string_table.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/main/resize_page.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"

namespace {

// The option's word for no limit, shown as an empty field.
const char* const kNoLimit = "none";

// The choices for an output that does not fit, each a button; the first is the default.
struct MissRow {
    int button;
    const char* value;
};
constexpr MissRow kMisses[] = {{IDC_OPTIONS_MISS_WARN, "warn"}, {IDC_OPTIONS_MISS_FAIL, "fail"}};

// `key` must be in the option table, as the pointer found is dereferenced at once.
const OptionSpec& Option(const char* key)
{
    return *OptionKeyed(key);
}

QLineEdit* Edit(const PanelDialog& dialog, int id)
{
    return DlgItem<QLineEdit>(&dialog, id);
}

}  // namespace

TargetSizeControls::TargetSizeControls(PanelDialog& dialog) : m_dialog(dialog)
{
    const OptionSpec& floor = Option("MinQuality");
    // The arrows take their ends from the option's own range and stop there (no wrap); a typed
    // number is judged only in Read.
    AttachUpDown(dialog, {IDC_OPTIONS_MIN_QUALITY_SPIN, IDC_OPTIONS_MIN_QUALITY, floor.lowest, floor.highest, false});
    // The lambda uses this object for as long as the dialog lives, so the object must not go
    // before the dialog's last signal.
    QObject::connect(Edit(dialog, IDC_OPTIONS_MAX_BYTES), &QLineEdit::textChanged, &dialog, [this] { Follow(); });
    // The dialog's other choices share the buttons' parent: these exclude each other only.
    auto* misses = new QButtonGroup(&dialog);
    for (const MissRow& row : kMisses)
        misses->addButton(DlgItem<QRadioButton>(&dialog, row.button));
}

void TargetSizeControls::Show(const OutputOptions& options)
{
    const std::string limit = Option("MaxBytes").text(options);
    Edit(m_dialog, IDC_OPTIONS_MAX_BYTES)->setText(limit == kNoLimit ? QString() : QString::fromStdString(limit));
    Edit(m_dialog, IDC_OPTIONS_MIN_QUALITY)->setText(QString::fromStdString(Option("MinQuality").text(options)));
    const std::string miss = Option("SizeMiss").text(options);
    for (const MissRow& row : kMisses)
        if (miss == row.value)
            DlgItem<QRadioButton>(&m_dialog, row.button)->setChecked(true);
    // setText reports only a real change of text, so the locks are set here too, for a limit equal
    // to what the field already held.
    Follow();
}

void TargetSizeControls::Follow()
{
    // Trimmed as in Read, so a field of blanks means no limit in both places.
    const bool limited = !Edit(m_dialog, IDC_OPTIONS_MAX_BYTES)->text().trimmed().isEmpty();
    for (const int id : {IDC_OPTIONS_MIN_QUALITY, IDC_OPTIONS_MIN_QUALITY_SPIN})
        DlgItem(&m_dialog, id)->setEnabled(limited);
    for (const MissRow& row : kMisses)
        DlgItem(&m_dialog, row.button)->setEnabled(limited);
}

// The result is false in every case, so Read can return it directly.
bool TargetSizeControls::Refuse(int field, const QString& message) const
{
    ShowMessageBox(&m_dialog, message, MbIcon::Warning);
    Edit(m_dialog, field)->setFocus();
    Edit(m_dialog, field)->selectAll();
    return false;
}

bool TargetSizeControls::Read(OutputOptions& options) const
{
    const std::string limit = Edit(m_dialog, IDC_OPTIONS_MAX_BYTES)->text().trimmed().toStdString();
    // An empty field is passed on as "none", so clearing it also replaces a limit set earlier.
    if (!Option("MaxBytes").read(options, limit.empty() ? kNoLimit : limit))
        return Refuse(IDC_OPTIONS_MAX_BYTES, LoadString(IDS_MAX_BYTES_FORM));
    // Without a limit the floor and the choice are locked, and kept as they were.
    if (limit.empty())
        return true;
    if (!Option("MinQuality").read(options, Edit(m_dialog, IDC_OPTIONS_MIN_QUALITY)->text().trimmed().toStdString()))
        return Refuse(IDC_OPTIONS_MIN_QUALITY, LoadString(IDS_QUALITY_RANGE));
    for (const MissRow& row : kMisses)
        if (DlgItem<QRadioButton>(&m_dialog, row.button)->isChecked())
            Option("SizeMiss").read(options, row.value);
    return true;
}

/*
 * Carries the list of variants between the output options and one line edit. ReadVariants leaves
 * the syntax to the "Variants" option and, when that refuses the text, explains the form and
 * selects the whole field for retyping.
 */
#include "gui/main/variants_field.h"

#include <QLineEdit>

#include "core/record/option_table.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"

namespace {

const char* const kVariantsRefused =
    "A variant is comma-separated items: WxH, N% or N (the long side), mode=fit|fill|pad, format=EXT, "
    "quality=Q (with format=), suffix=TEXT, folder=NAME; variants are separated by \";\", without blanks, "
    "at most 16.";

}  // namespace

void ShowVariants(QWidget& dialog, int edit, const OutputOptions& options)
{
    DlgItem<QLineEdit>(&dialog, edit)->setText(QString::fromStdString(VariantsText(options.variants)));
}

bool ReadVariants(QWidget& dialog, int edit, OutputOptions& options)
{
    auto* field = DlgItem<QLineEdit>(&dialog, edit);
    const std::string text = field->text().trimmed().toStdString();
    // An empty field is spelled out as "none", so clearing it replaces a list set earlier.
    if (OptionKeyed("Variants")->read(options, text.empty() ? "none" : text))
        return true;
    ShowMessageBox(&dialog, QString::fromUtf8(kVariantsRefused), MbIcon::Warning);
    field->setFocus();
    field->selectAll();
    return false;
}

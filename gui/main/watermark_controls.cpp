/*
 * Edits the watermark: none, words or a logo, with the size, opacity, anchor and margin that both
 * kinds share. The constructor fills the lists and ties the radio buttons to Follow, which locks
 * the fields the checked choice does not use. Show writes the options into the controls; Read
 * takes them back, clears the kind that was not chosen and leaves the shared fields to ReadShared.
 * The first refused field ends the reading with false, and what was read before it is not rolled
 * back.
 */
#include "gui/main/watermark_controls.h"

#include <string>
#include <vector>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/record/option_table.h"
#include "core/resources/string_table.h"
#include "core/run/watermark_check.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "gui/main/resize_page.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/message_box.h"
#include "gui/settings/settings_file_dialogs.h"

namespace {

// A number of the watermark: its field with the spinner, its option, and its name in the refusal.
struct NumberRow {
    int edit;
    int spin;
    const char* key;
    const char* name;
};
// A row here serves the spinner, Show and ReadShared alike; the locking goes by kSharedFields, so
// a new number has to be added there too.
constexpr NumberRow kNumbers[] = {
    {IDC_PICTURE_MARK_SIZE, IDC_PICTURE_MARK_SIZE_SPIN, "WatermarkSize", "size"},
    {IDC_PICTURE_MARK_OPACITY, IDC_PICTURE_MARK_OPACITY_SPIN, "WatermarkOpacity", "opacity"},
    {IDC_PICTURE_MARK_MARGIN, IDC_PICTURE_MARK_MARGIN_SPIN, "WatermarkMargin", "margin"},
};

// The fields each choice uses beside the shared ones; the rest are locked while it is checked.
constexpr int kTextFields[] = {IDC_PICTURE_MARK_WORDS, IDC_PICTURE_MARK_COLOUR};
constexpr int kImageFields[] = {IDC_PICTURE_MARK_FILE, IDC_PICTURE_MARK_BROWSE};
constexpr int kSharedFields[] = {IDC_PICTURE_MARK_SIZE,   IDC_PICTURE_MARK_SIZE_SPIN,   IDC_PICTURE_MARK_OPACITY,
                                 IDC_PICTURE_MARK_OPACITY_SPIN, IDC_PICTURE_MARK_ANCHOR, IDC_PICTURE_MARK_MARGIN,
                                 IDC_PICTURE_MARK_MARGIN_SPIN};

// `key` has to name an entry of the option table, because the result is dereferenced without a
// test.
const OptionSpec& Option(const char* key)
{
    return *OptionKeyed(key);
}

QString Shown(const OutputOptions& options, const char* key)
{
    return QString::fromStdString(Option(key).text(options));
}

bool Checked(const PanelDialog& dialog, int id)
{
    return DlgItem<QRadioButton>(&dialog, id)->isChecked();
}

// For a combo box this is its inner line edit, which is null when the box is not editable. Show
// and Read use the colour's edit directly, so the template must make that box editable.
QLineEdit* Field(const PanelDialog& dialog, int id)
{
    if (auto* combo = qobject_cast<QComboBox*>(DlgItem(&dialog, id)))
        return combo->lineEdit();
    return DlgItem<QLineEdit>(&dialog, id);
}

// The choice that stands for `mark`; 0 for words and a logo at once, which none does.
int ChoiceFor(const Watermark& mark)
{
    // Words "Hi" without an image give the text button; with an image as well the result is 0, and
    // Show then checks no button.
    if (!mark.text.empty())
        return mark.image.empty() ? IDC_PICTURE_MARK_TEXT : 0;
    return mark.image.empty() ? IDC_PICTURE_MARK_NONE : IDC_PICTURE_MARK_IMAGE;
}

}  // namespace

WatermarkControls::WatermarkControls(PanelDialog& dialog) : m_dialog(dialog)
{
    for (const NumberRow& row : kNumbers) {
        const OptionSpec& option = Option(row.key);
        AttachUpDown(dialog, {row.spin, row.edit, option.lowest, option.highest, false});
    }
    for (const std::string& anchor : Option("WatermarkAnchor").choices)
        DlgItem<QComboBox>(&dialog, IDC_PICTURE_MARK_ANCHOR)->addItem(QString::fromStdString(anchor));
    // These are suggestions: another colour can be typed, and Read lets the option judge it.
    for (const char* colour : {"white", "black", "grey"})
        DlgItem<QComboBox>(&dialog, IDC_PICTURE_MARK_COLOUR)->addItem(QString::fromLatin1(colour));
    // toggled also reports changes made by code, such as setChecked in Show, which clicked would
    // not.
    for (const int choice : {IDC_PICTURE_MARK_NONE, IDC_PICTURE_MARK_TEXT, IDC_PICTURE_MARK_IMAGE})
        QObject::connect(DlgItem<QRadioButton>(&dialog, choice), &QRadioButton::toggled, &dialog, [this] { Follow(); });
    QObject::connect(DlgItem<QPushButton>(&dialog, IDC_PICTURE_MARK_BROWSE), &QPushButton::clicked, &dialog,
                     [this] { Browse(); });
}

void WatermarkControls::Show(const OutputOptions& options)
{
    const Watermark& mark = options.watermark;
    Field(m_dialog, IDC_PICTURE_MARK_WORDS)->setText(Shown(options, "WatermarkText"));
    // The record holds the path as bytes in the file system's encoding: decodeName makes it text
    // for the field, and encodeName in Read turns it back.
    Field(m_dialog, IDC_PICTURE_MARK_FILE)->setText(QFile::decodeName(QByteArray::fromStdString(mark.image)));
    Field(m_dialog, IDC_PICTURE_MARK_COLOUR)->setText(Shown(options, "WatermarkColour"));
    DlgItem<QComboBox>(&m_dialog, IDC_PICTURE_MARK_ANCHOR)->setCurrentText(Shown(options, "WatermarkAnchor"));
    for (const NumberRow& row : kNumbers)
        Field(m_dialog, row.edit)->setText(Shown(options, row.key));
    if (const int choice = ChoiceFor(mark))
        DlgItem<QRadioButton>(&m_dialog, choice)->setChecked(true);
    // Needed even after setChecked, which emits nothing when the button was already checked or
    // when there was no choice to set.
    Follow();
}

void WatermarkControls::Follow()
{
    const bool none = Checked(m_dialog, IDC_PICTURE_MARK_NONE);
    const bool text = Checked(m_dialog, IDC_PICTURE_MARK_TEXT);
    const bool image = Checked(m_dialog, IDC_PICTURE_MARK_IMAGE);
    // With no choice made (both kinds set), everything stays open so that both can be seen.
    const bool chosen = none || text || image;
    // With the text button checked, the words and colour are open, the file and its Browse button
    // locked and the shared fields open; with the "none" button all of them are locked.
    for (const int id : kTextFields)
        DlgItem(&m_dialog, id)->setEnabled(text || !chosen);
    for (const int id : kImageFields)
        DlgItem(&m_dialog, id)->setEnabled(image || !chosen);
    for (const int id : kSharedFields)
        DlgItem(&m_dialog, id)->setEnabled(!none);
}

void WatermarkControls::Browse()
{
    std::vector<std::string> paths;
    // A cancelled prompt leaves the path in the field as it was.
    if (PromptForFiles(&m_dialog, paths, FilePrompt::OpenOne, LoadString(IDS_WATERMARK_FILTER)) && !paths.empty())
        Field(m_dialog, IDC_PICTURE_MARK_FILE)->setText(QFile::decodeName(QByteArray::fromStdString(paths.front())));
}

bool WatermarkControls::Refuse(int field, const QString& message) const
{
    ShowMessageBox(&m_dialog, message, MbIcon::Warning);
    DlgItem(&m_dialog, field)->setFocus();
    if (QLineEdit* edit = Field(m_dialog, field))
        edit->selectAll();
    return false;
}

bool WatermarkControls::Read(OutputOptions& options) const
{
    const bool text = Checked(m_dialog, IDC_PICTURE_MARK_TEXT);
    const bool image = Checked(m_dialog, IDC_PICTURE_MARK_IMAGE);
    // No watermark means that text and image are both empty, as ChoiceFor reads it. Colour, size
    // and the other options keep their values.
    if (Checked(m_dialog, IDC_PICTURE_MARK_NONE)) {
        options.watermark.text.clear();
        options.watermark.image.clear();
        return true;
    }
    // No button is checked when the options came with words and a logo together and the user
    // picked neither; the options still hold both, so the refusal is worded for them as they
    // stand.
    if (!text && !image)
        return Refuse(IDC_PICTURE_MARK_TEXT, QString::fromStdString(WatermarkRefusal(options.watermark)));
    Watermark& mark = options.watermark;
    if (text) {
        const std::string words = Field(m_dialog, IDC_PICTURE_MARK_WORDS)->text().toStdString();
        // Empty words are refused here, since storing them would amount to no watermark although
        // the text choice is checked. The words are passed on untrimmed, unlike the colour.
        if (words.empty() || !Option("WatermarkText").read(options, words))
            return Refuse(IDC_PICTURE_MARK_WORDS, LoadString(IDS_WATERMARK_TEXT_FORM));
        const std::string colour = Field(m_dialog, IDC_PICTURE_MARK_COLOUR)->text().trimmed().toStdString();
        if (!Option("WatermarkColour").read(options, colour))
            return Refuse(IDC_PICTURE_MARK_COLOUR, LoadString(IDS_WATERMARK_COLOUR_FORM));
        // Keeps the rule that a successful read never leaves both words and a logo.
        mark.image.clear();
    } else {
        const std::string file = QFile::encodeName(Field(m_dialog, IDC_PICTURE_MARK_FILE)->text()).toStdString();
        if (file.empty() || !Option("WatermarkImage").read(options, file))
            return Refuse(IDC_PICTURE_MARK_FILE, LoadString(IDS_WATERMARK_IMAGE_FORM));
        // Has to come before the check below, which would otherwise be given words and a logo
        // together.
        mark.text.clear();
        // A logo that cannot be read would fail every file of the run: said now, while it is chosen.
        if (const std::string refusal = WatermarkRefusal(mark); !refusal.empty())
            return Refuse(IDC_PICTURE_MARK_FILE, QString::fromStdString(refusal));
    }
    return ReadShared(options);
}

bool WatermarkControls::ReadShared(OutputOptions& options) const
{
    for (const NumberRow& row : kNumbers) {
        const OptionSpec& option = Option(row.key);
        // The message's places are filled in order: for the margin row the word "margin", then the
        // option's lowest and highest values.
        if (!option.read(options, Field(m_dialog, row.edit)->text().trimmed().toStdString()))
            return Refuse(row.edit, LoadString(IDS_WATERMARK_NUMBER_RANGE)
                                        .arg(QString::fromLatin1(row.name))
                                        .arg(option.lowest)
                                        .arg(option.highest));
    }
    const QString anchor = DlgItem<QComboBox>(&m_dialog, IDC_PICTURE_MARK_ANCHOR)->currentText();
    // The list's entries are the option's own choices, put there by the constructor.
    Option("WatermarkAnchor").read(options, anchor.toStdString());
    return true;
}

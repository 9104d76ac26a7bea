/*
 * Keeps byte strings in combo boxes that show text. Decoding may lose bytes, so the originals stay
 * beside the text, in each item's user data and in two properties of the combo box, and reading
 * back prefers them while the shown text still matches.
 */
#include "gui/main/combo_box_items.h"

#include <QByteArray>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QVariant>

namespace {

constexpr int kBytesRole = Qt::UserRole;
// The edit field's last given text and its bytes, kept on the combo box.
constexpr const char* kEditShown = "kestrovaEditShown";
constexpr const char* kEditBytes = "kestrovaEditBytes";

QString Shown(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

}  // namespace

void SetComboItems(QComboBox* combo, const std::vector<std::string>& items)
{
    // Clearing would empty the edit field too; keep what it shows.
    const QString edit = combo->currentText();
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(Shown(item), Bytes(item));
    // Adding to an empty box selects the first item and shows its text; this undoes that before
    // the saved text returns.
    combo->setCurrentIndex(-1);
    combo->setEditText(edit);
}

std::vector<std::string> ComboItems(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemData(i, kBytesRole).toByteArray().toStdString());
    return items;
}

std::string ComboEditText(const QComboBox* combo)
{
    const QString shown = combo->currentText();
    // Bytes 61 FF show as "a" and a replacement character; encoding that text would give 61 EF BF
    // BD, so the remembered bytes come first.
    if (shown == combo->property(kEditShown).toString())
        return combo->property(kEditBytes).toByteArray().toStdString();
    const int index = combo->currentIndex();
    // The index can outlast typing, so the item's text must still be what shows.
    if (index >= 0 && combo->itemText(index) == shown)
        return combo->itemData(index, kBytesRole).toByteArray().toStdString();
    return shown.toUtf8().toStdString();
}

void SetComboEditText(QComboBox* combo, const std::string& text)
{
    combo->setEditText(Shown(text));
    // Read back because the field may alter the text, such as by cutting it to its maximum length.
    combo->setProperty(kEditShown, combo->currentText());
    combo->setProperty(kEditBytes, Bytes(text));
}

void SetComboItemHeight(QComboBox* combo, int pixels)
{
    combo->setItemDelegate(new FixedHeightDelegate(pixels, combo));
}

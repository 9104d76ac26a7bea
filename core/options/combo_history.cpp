/*
 * Moves history items between fixed record slots and a growable list. Reading drops empty slots
 * and writing packs items from slot 0, so gaps do not survive a round trip.
 */
#include "core/options/combo_history.h"

#include <algorithm>

#include <QByteArrayView>
#include <QString>

std::vector<std::string> HistoryItems(const HistorySlots& history)
{
    std::vector<std::string> items;
    for (const auto& slot : history) {
        std::string text = FieldText(slot);
        if (!text.empty())
            items.push_back(std::move(text));
    }
    return items;
}

void StoreHistory(const std::vector<std::string>& items, HistorySlots& history)
{
    std::size_t next = 0;
    const std::size_t count = std::min(items.size(), kHistorySlots);
    // `next` advances only after a successful store: "a", "", "b" fill slots 0 and 1, and a ninth
    // item is not drawn in to replace the skipped one.
    for (std::size_t i = 0; i < count; ++i)
        if (!items[i].empty() && SetFieldText(history[next], items[i]))
            ++next;
}

void MoveToTop(std::vector<std::string>& items, const std::string& text)
{
    // `text` must not refer to an element of `items`, since erasing would change it before the
    // insert.
    std::erase_if(items, [&text](const std::string& item) { return SameTextIgnoringCase(item, text); });
    items.insert(items.begin(), text);
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const QByteArrayView bytesA(a.data(), static_cast<qsizetype>(a.size()));
    const QByteArrayView bytesB(b.data(), static_cast<qsizetype>(b.size()));
    // Decoding replaces invalid bytes, which could make different strings look equal.
    if (!bytesA.isValidUtf8() || !bytesB.isValidUtf8())
        return false;
    return QString::fromUtf8(bytesA).compare(QString::fromUtf8(bytesB), Qt::CaseInsensitive) == 0;
}

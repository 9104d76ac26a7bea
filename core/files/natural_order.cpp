#include "core/files/natural_order.h"

#include <QString>

namespace {

QString DisplayName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The "C" locale gets no real collation from Qt (no numeric mode): natural order needs one, so
// a process started without a language sorts as in English.
QLocale CollationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

}  // namespace

NaturalOrder::NaturalOrder() : m_collator(CollationLocale())
{
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int NaturalOrder::Compare(std::string_view a, std::string_view b) const
{
    return m_collator.compare(DisplayName(a), DisplayName(b));
}

QCollatorSortKey NaturalOrder::SortKey(std::string_view name) const
{
    return m_collator.sortKey(DisplayName(name));
}

#include "core/files/entry_texts.h"

#include <QDateTime>
#include <QString>

std::string FormatSizeText(std::uint64_t size, const QLocale& locale)
{
    if (size == 0)
        return "0 KB";
    const qulonglong blocks = size / 1024 + 1;
    // An integer gets the locale's grouping and never a fraction, so there are no decimals to cut.
    return (locale.toString(blocks) + QStringLiteral(" KB")).toStdString();
}

std::string FormatModifiedText(std::int64_t secondsSinceEpoch, const QLocale& locale)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
    if (!local.isValid())
        return "Invalid DateTime";
    return locale.toString(local, QLocale::ShortFormat).toStdString();
}

std::string FormatInfoText(std::uint32_t width, std::uint32_t height, const char* format)
{
    return QString::asprintf("%dx%d %s", static_cast<int>(width), static_cast<int>(height), format).toStdString();
}

#include "core/settings/file_dialog_text.h"

#include "core/platform/path_text.h"
#include "core/platform/text_case.h"

#include <QStringList>

namespace {

// "JPG (*.jpg;*.jpeg)" -> "JPG": the patterns are shown again from the pattern entry.
QString LabelWithoutPatterns(const QString& label)
{
    const qsizetype open = label.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !label.endsWith(QLatin1Char(')')))
        return label;
    return label.left(open).trimmed();
}

}  // namespace

QString ToQtFileFilter(const QString& filterText)
{
    const QStringList pieces = filterText.split(QLatin1Char('/'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < pieces.size() && !pieces[i].isEmpty(); i += 2) {
        const QStringList patterns = pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries << LabelWithoutPatterns(pieces[i]) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::string DefaultExtension(const QString& filterText)
{
    const qsizetype separator = filterText.indexOf(QLatin1Char('/'));
    if (separator < 0)
        return {};
    const qsizetype start = separator + 2;
    const qsizetype end = filterText.indexOf(QLatin1Char('/'), start);
    return filterText.mid(start, end < 0 ? -1 : end - start).toLower().toStdString();
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    // ASCII lower-casing is enough: the extension is ASCII, and it never touches the bytes of a
    // multibyte character.
    // Only the file's own name counts: "x.opf/set" is a file without the extension.
    const std::string lower = text_case::LowerAscii(path_text::FileName(path));
    if (extension.empty() || lower.find(extension) != std::string::npos)
        return path;
    return path + extension;
}

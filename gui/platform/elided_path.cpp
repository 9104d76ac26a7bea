#include "gui/platform/elided_path.h"

#include <QFontMetrics>
#include <QLabel>

#include "core/platform/path_text.h"

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char(kPathSeparator)) + 1;
    const QString name = path.mid(nameStart);
    const QString folder = metrics.elidedText(path.left(nameStart), Qt::ElideMiddle, width - metrics.horizontalAdvance(name));
    // The folder keeps at least its ellipsis and separator, so a cut is never mistaken for the
    // whole path; the sum of two advances can also miss a kerning pixel.
    const QString shown = folder + name;
    if (nameStart > 0 && folder.size() >= 2 && metrics.horizontalAdvance(shown) <= width)
        return shown;
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

void ShowElidedPath(QLabel* label, const std::string& path)
{
    const QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    label->setText(ElidedPath(text, label->fontMetrics(), label->contentsRect().width()));
    label->setToolTip(text);
}

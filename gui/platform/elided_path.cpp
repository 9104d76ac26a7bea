#include "gui/platform/elided_path.h"

#include <algorithm>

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

namespace {

const QString kBareFolder = QStringLiteral("\u2026") + QLatin1Char(kPathSeparator);

QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char(kPathSeparator)) + 1);
}

}  // namespace

QString ElidedFolder(const QString& path, const QFontMetrics& metrics, int width)
{
    const QString shown = ElidedPath(path, metrics, width);
    const QString name = NameOf(path);
    // ElidedPath cuts the name itself only when "…/" and the name do not fit.
    return shown.endsWith(name) ? shown : kBareFolder + name;
}

int WholeNameWidth(const QString& path, const QFontMetrics& metrics)
{
    return std::min(metrics.horizontalAdvance(path), metrics.horizontalAdvance(kBareFolder + NameOf(path)));
}

void ShowElidedPath(QLabel* label, const std::string& path)
{
    const QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    label->setText(ElidedPath(text, label->fontMetrics(), label->contentsRect().width()));
    label->setToolTip(text);
}

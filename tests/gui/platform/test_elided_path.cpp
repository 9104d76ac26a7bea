/*
 * Checks how a path is shortened to a pixel width: the middle gives way to an ellipsis while the
 * start and the file name stay, and a path that fits comes back unchanged. The label version
 * applies this to the label's own font and width and keeps the full path as its tip.
 */
#include "gui/platform/elided_path.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include "gui/platform/dialog_builder.h"

namespace {

// Ends with a slash, so a file name can be appended directly.
const QString kDeepFolder = QStringLiteral("/home/me/A very long folder name for holidays/2019 summer by the sea/day two/");

TEST(ElidedPathTest, KeepsTheFileNameWholeAndFitsTheWidth)
{
    const QFontMetrics metrics(DialogFont());
    const int width = 300;
    const struct {
        QString path;
        QString shownEnd;  // what the shown text ends with
    } cases[] = {
        {kDeepFolder + QStringLiteral("holiday10.jpg"), QStringLiteral("/holiday10.jpg")},
        // A name too long for the width alone keeps its start and its extension.
        {kDeepFolder + QString(80, QLatin1Char('n')) + QStringLiteral(".jpeg"), QStringLiteral("nn.jpeg")},
        {QString(120, QLatin1Char('x')) + QStringLiteral(".png"), QStringLiteral("xx.png")},
    };
    for (const auto& c : cases) {
        const QString shown = ElidedPath(c.path, metrics, width);
        EXPECT_TRUE(shown.endsWith(c.shownEnd)) << shown.toStdString();
        // Four characters are "/hom" for the folder paths and "xxxx" for the bare name, so the cut
        // never reaches the very start.
        EXPECT_TRUE(shown.startsWith(c.path.left(4))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
    }
    const QString fits = QStringLiteral("/home/me/a.jpg");
    EXPECT_EQ(ElidedPath(fits, metrics, width), fits);
}

TEST(ElidedPathTest, LabelShowsTheFittedPathAndTheWholeOneAsItsTip)
{
    QLabel label;
    label.setFont(DialogFont());
    // Font and width are fixed before the call, because the text is fitted to them at that moment.
    label.setFixedWidth(295);
    const std::string path = (kDeepFolder + QStringLiteral("logo.png")).toStdString();
    ShowElidedPath(&label, path);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("/logo.png"))) << label.text().toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
    EXPECT_EQ(label.toolTip().toStdString(), path);
}

}  // namespace

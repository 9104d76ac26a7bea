#include "gui/resources/background_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/platform/dialog_builder.h"

namespace {

// Panel columns 36 to 837 and the rows of each panel's body, both inclusive.
constexpr int kPanelLeft = 36;
constexpr int kPanelRight = 837;

// Both corners count as inside, so a body is 837 - 36 + 1 = 802 pixels wide.
const ArtPanel kPanels[] = {
    {QRect(QPoint(kPanelLeft, 40), QPoint(kPanelRight, 246)), "1. Select Image Files"},
    {QRect(QPoint(kPanelLeft, 289), QPoint(kPanelRight, 350)), "2. Output Options"},
    {QRect(QPoint(kPanelLeft, 392), QPoint(kPanelRight, 478)), "3. Convert Options"},
    {QRect(QPoint(kPanelLeft, 521), QPoint(kPanelRight, 574)), "FINISH !"},
};

// The strips use the gap between the panels, so the bodies keep all their rows for controls.
constexpr int kTitleHeight = 22;
constexpr qreal kCornerRadius = 9;
const QColor kGradientTop(0x5e, 0x5e, 0x5e);
const QColor kGradientBottom(0x24, 0x24, 0x24);
const QColor kStripTop(0xb2, 0xb2, 0xb2);
const QColor kStripBottom(0x9c, 0x9c, 0x9c);
const QColor kTitleShadow(0x55, 0x55, 0x55);

// Outer edges as real numbers: a pixel column c is covered by [c, c + 1).
QRectF Outline(const QRect& body)
{
    // The strip is added above the body: the second body, rows 289 to 350, gives an outline from
    // 267 to 351, 84 high. The first body ends with row 246, so 20 rows of gradient stay visible
    // between the two.
    return QRectF(body.left(), body.top() - kTitleHeight, body.width(), body.height() + kTitleHeight);
}

void DrawGradient(QPainter& painter, const QSize& size)
{
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, kGradientTop);
    gradient.setColorAt(1, kGradientBottom);
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);
}

// A panel of a window `extra` larger than the template: every panel is as much wider, the first
// as much taller, and the others lower by as much.
ArtPanel Grown(const ArtPanel& panel, const QSize& extra)
{
    const bool first = &panel == &kPanels[0];
    QRect body = panel.body.adjusted(0, 0, extra.width(), first ? extra.height() : 0);
    if (!first)
        body.translate(0, extra.height());
    return {body, panel.title};
}

void DrawTitle(QPainter& painter, const QRectF& strip, const char* title)
{
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QRectF textRect = strip.adjusted(12, 0, -12, 0);
    const QString text = QString::fromUtf8(title);
    painter.setPen(kTitleShadow);
    // The shadow goes first, one pixel right and down, so the white text lies over it.
    painter.drawText(textRect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void DrawPanel(QPainter& painter, const ArtPanel& panel)
{
    const QRectF outline = Outline(panel.body);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);

    painter.save();
    // Strip and body are plain rectangles; the clip gives them their rounded outer corners. It is
    // undone before the title is drawn, so it does not cut the text or the next panel.
    painter.setClipPath(shape);
    const QRectF strip(outline.left(), outline.top(), outline.width(), kTitleHeight);
    QLinearGradient stripGradient(strip.topLeft(), strip.bottomLeft());
    stripGradient.setColorAt(0, kStripTop);
    stripGradient.setColorAt(1, kStripBottom);
    painter.fillRect(strip, stripGradient);
    painter.fillRect(QRectF(panel.body), QColor::fromRgb(kPanelGray));
    painter.restore();

    DrawTitle(painter, strip, panel.title);
}

}  // namespace

std::span<const ArtPanel> BackgroundPanels()
{
    return kPanels;
}

QImage DrawBackgroundArt(QSize extra)
{
    extra = extra.expandedTo(QSize(0, 0));
    const QSize size = kBackgroundArtSize + extra;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawGradient(painter, size);
    for (const ArtPanel& panel : kPanels)
        DrawPanel(painter, Grown(panel, extra));
    return image;
}

/*
 * Paints one vector picture at four sizes and gathers the pixmaps in a QIcon, from which Qt picks
 * the one that suits the size asked for. Shapes are painted back to front, each over the last.
 */
#include "ui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Drawn on a 32 x 32 grid and scaled, so every size has the same picture.
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Divided as floating point: size 48 gives a scale of 1.5, where whole numbers would give 1.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f5f8f));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(5, 7, 22, 18));
    painter.setBrush(QColor(0x8fc8ea));
    painter.drawRect(QRectF(7, 9, 18, 14));
    painter.setBrush(QColor(0xf2c230));
    painter.drawEllipse(QRectF(19, 10.5, 4, 4));
    QPainterPath hills;
    // The hills stand on y = 23, the lower edge of the sky (9 + 14).
    hills.moveTo(7, 23);
    hills.lineTo(12.5, 14.5);
    hills.lineTo(16.5, 19.5);
    hills.lineTo(19.5, 16.5);
    hills.lineTo(25, 23);
    hills.closeSubpath();
    painter.setBrush(QColor(0x3f9a4a));
    painter.drawPath(hills);
    return pixmap;
}

}  // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addPixmap(DrawIcon(size));
    return icon;
}

#pragma once

#include <span>

#include <QImage>
#include <QRect>
#include <QSize>

// The main window's background (bitmap 140): a dark gradient with four rounded panel-gray panels,
// each under a slightly darker title strip with a white title. It is drawn at the window's client
// size and shown unscaled from the top-left corner.
inline constexpr QSize kBackgroundArtSize{875, 606};

struct ArtPanel {
    QRect body;         // the panel-gray part, in pixels; the title strip sits just above it
    const char* title;
};

std::span<const ArtPanel> BackgroundPanels();

// Draws the art, for a window `extra` pixels larger than the template where it has grown: the
// panels then widen by as much, and the first grows taller while the others move down. Needs a
// running QGuiApplication for the title font.
QImage DrawBackgroundArt(QSize extra = QSize(0, 0));

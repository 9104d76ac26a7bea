#pragma once

#include <string>

#include <QString>

class QFontMetrics;
class QLabel;

// `path` as it fits `width` pixels in `metrics`' font: whole when it fits, else shortened in its
// folder part so that the file name stays whole ("/home/me/Holid…/2019/beach.jpg"). A name too
// long even for that is shortened in its middle with the rest, keeping its start and extension.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

// For a list of files, where the file name must never be cut: `path` whole when it fits `width`,
// else its folder part shortened as ElidedPath does, down to the bare "…/" before the whole name
// when even that is too wide (the caller makes room for it: see WholeNameWidth).
QString ElidedFolder(const QString& path, const QFontMetrics& metrics, int width);

// The width ElidedFolder needs to show `path`'s file name whole: the whole path's, or that of
// "…/" and the name when shorter.
int WholeNameWidth(const QString& path, const QFontMetrics& metrics);

// Shows a byte-string path on a one-line label as ElidedPath() fits it, the whole path as the
// label's tooltip.
void ShowElidedPath(QLabel* label, const std::string& path);

#pragma once

#include <map>
#include <string>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "core/preview/preview_renderer.h"

// The preview pane (control 1007 of the main dialog): shows one image file reduced to fit inside a
// thin frame, centred on the panel gray, at the screen's own pixel density. Every picture it has
// made is kept for the life of the pane under the file's exact path, size and modification time,
// so returning to an unchanged file costs no decoding; each kept picture is no larger than the
// pane's inside.
class CWndImgPreview : public QWidget {
    Q_OBJECT
public:
    explicit CWndImgPreview(QWidget* parent = nullptr);

    // Shows the image at `path` (a byte-string path as the file list holds it). True when it is
    // shown or `path` is empty (nothing changes then); false when there is no picture of the file,
    // in which case the pane is emptied and says why, and nothing is remembered of the file.
    bool ShowImageFile(const std::string& path);
    // Empties the pane; the cache keeps its pictures.
    void ClearImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PreviewCacheEntry {
        QImage bitmap;  // carries the device pixel ratio it was made for
        QPointF origin;
    };

    const PreviewCacheEntry* Render(const PreviewFileKey& key);
    void Show(const PreviewCacheEntry& entry);
    void ShowNotice(const QString& notice);

    QImage m_picture;  // shares its pixels with a cache entry
    QPointF m_origin;
    QString m_notice;  // why there is no picture, drawn in its place
    std::map<PreviewFileKey, PreviewCacheEntry> m_mapCache;
};

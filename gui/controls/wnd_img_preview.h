#pragma once

#include <string>
#include <unordered_map>

#include <QImage>
#include <QRect>
#include <QWidget>

// The preview pane (control 1007 of the main dialog): shows one image file reduced to fit inside a
// thin frame, centred on the panel gray. Every picture it has made is kept for the life of the pane,
// under the upper-cased path, so returning to a file costs no decoding; each kept picture is no
// larger than the pane's inside.
class CWndImgPreview : public QWidget {
    Q_OBJECT
public:
    explicit CWndImgPreview(QWidget* parent = nullptr);

    // Shows the image at `path` (a byte-string path as the file list holds it). True when it is
    // shown or `path` is empty (nothing changes then); false when the file cannot be read, in
    // which case the pane keeps what it showed and nothing is remembered of the file.
    bool ShowImageFile(const std::string& path);
    // Empties the pane; the cache keeps its pictures.
    void ClearImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PreviewCacheEntry {
        QImage bitmap;
        QRect placement;
    };

    void Show(const PreviewCacheEntry& entry);

    QImage m_picture;  // shares its pixels with a cache entry
    QRect m_rcImage;
    std::unordered_map<std::string, PreviewCacheEntry> m_mapCache;
};

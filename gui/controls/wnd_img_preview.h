#pragma once

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "core/preview/preview_renderer.h"
#include "gui/platform/ui_thread_caller.h"

// The preview pane (control 1007 of the main dialog): shows one image file reduced to fit inside a
// thin frame, centred on the panel gray, at the screen's own pixel density. Every picture it has
// made is kept for the life of the pane under the file's exact path, size and modification time,
// so returning to an unchanged file costs no decoding; each kept picture is no larger than the
// pane's inside.
//
// Pictures are decoded on a thread of the pane's own, one file at a time, so that a slow or
// hostile file never holds the window. Until a picture comes the pane keeps what it shows (with a
// busy cursor over it). Only the latest request counts: one made while a decode runs waits for
// it, replacing any request waiting before; a picture that comes when the pane has been asked for
// something else meanwhile, or has changed its size or pixel density, is dropped.
class CWndImgPreview : public QWidget {
    Q_OBJECT
public:
    explicit CWndImgPreview(QWidget* parent = nullptr);
    // Waits for a decode under way: it must not outlive the imaging library, which goes after the
    // window. Its picture is dropped.
    ~CWndImgPreview() override;

    // Shows the image at `path` (a byte-string path as the file list holds it): at once when the
    // pane has its picture, otherwise once it is decoded. A file without a picture empties the
    // pane, which says why, and nothing is remembered of it. An empty `path` changes nothing.
    void ShowImageFile(const std::string& path);
    // Keeps what the pane shows and drops any picture still to come (several files are selected).
    void KeepImage();
    // Empties the pane and drops any picture still to come; the cache keeps its pictures.
    void ClearImage();

    // True while a decode is under way; whatever it brings comes through the event loop.
    bool IsDecoding() const { return m_decoding.joinable(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PreviewCacheEntry {
        QImage bitmap;  // carries the device pixel ratio it was made for
        QPointF origin;
        RectI inside;  // in device pixels
    };
    // One decode: the file as it was asked for, and the pane's inside in device pixels when asked.
    struct Request {
        PreviewFileKey key;
        RectI inside;
        qreal ratio = 1;

        bool operator==(const Request&) const = default;
    };
    using Decoded = std::variant<PreviewCacheEntry, PreviewRefusal>;

    Request RequestFor(const PreviewFileKey& key) const;
    void Decode(const Request& request);
    // Runs on the decoding thread.
    static Decoded DecodeFile(const Request& request);
    void OnDecoded(const Request& request, Decoded decoded);
    void DropWanted();
    void Show(const PreviewCacheEntry& entry);
    void ShowNotice(const QString& notice);

    QImage m_picture;  // shares its pixels with a cache entry
    QPointF m_origin;
    QString m_notice;  // why there is no picture, drawn in its place
    std::map<PreviewFileKey, PreviewCacheEntry> m_mapCache;
    // The file whose picture the pane waits for; the pane's size and density are taken when the
    // decode starts and again when it ends.
    std::optional<PreviewFileKey> m_wanted;
    UiThreadCaller m_calls;
    std::jthread m_decoding;
};

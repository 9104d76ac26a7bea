#include "gui/controls/wnd_img_preview.h"

#include <QGuiApplication>
#include <QPainter>

#include "core/preview/preview_renderer.h"
#include "gui/platform/dialog_builder.h"

namespace {

// The wait cursor for the length of one request, restored however it ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QImage ToQImage(const PreviewBitmap& bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row = bitmap.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
        std::copy(row, row + bitmap.width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

QRect ToQRect(const RectI& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

CWndImgPreview::CWndImgPreview(QWidget* parent) : QWidget(parent)
{
    // The paint covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Named after the check box that shows or hides it, so a screen reader says what it is.
    setAccessibleName(QStringLiteral("Preview"));
}

bool CWndImgPreview::ShowImageFile(const std::string& path)
{
    if (path.empty())
        return true;
    const WaitCursor wait;
    const std::string key = PreviewCacheKey(path);
    if (const auto cached = m_mapCache.find(key); cached != m_mapCache.end()) {
        Show(cached->second);
        return true;
    }
    const RectI inside{1, 1, width() - 1, height() - 1};
    const std::optional<PreviewPicture> picture = RenderPreview(path, inside);
    if (!picture)
        return false;
    const auto added = m_mapCache.emplace(key, PreviewCacheEntry{ToQImage(picture->bitmap), ToQRect(picture->placement)});
    Show(added.first->second);
    return true;
}

void CWndImgPreview::ClearImage()
{
    m_picture = QImage();
    update();
}

void CWndImgPreview::Show(const PreviewCacheEntry& entry)
{
    m_picture = entry.bitmap;
    m_rcImage = entry.placement;
    update();
}

void CWndImgPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kFrameGray));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor::fromRgb(kPanelGray));
    // A plain copy of the picture at its own size, as it was made for this pane.
    if (!m_picture.isNull())
        painter.drawImage(m_rcImage.topLeft(), m_picture, QRect(QPoint(0, 0), m_rcImage.size()));
}

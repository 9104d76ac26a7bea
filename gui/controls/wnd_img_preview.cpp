#include "gui/controls/wnd_img_preview.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>

#include "core/decoding/file_preview.h"
#include "core/resources/string_table.h"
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

int DevicePixels(int logical, qreal ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

int NoticeId(PreviewRefusal refusal)
{
    return refusal == PreviewRefusal::TooLarge ? IDS_PREVIEW_TOO_LARGE : IDS_PREVIEW_UNREADABLE;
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
    const std::optional<PreviewFileKey> key = PreviewKeyOf(path);
    if (!key) {
        ShowNotice(LoadString(IDS_PREVIEW_UNREADABLE));
        return false;
    }
    const auto cached = m_mapCache.find(*key);
    // A picture made for another pixel density (the window moved to another screen) is made again.
    if (cached != m_mapCache.end() && cached->second.bitmap.devicePixelRatio() == devicePixelRatioF()) {
        Show(cached->second);
        return true;
    }
    const PreviewCacheEntry* entry = Render(*key);
    if (!entry)
        return false;
    Show(*entry);
    return true;
}

// The picture is made in device pixels, so that a pane on a dense screen is as sharp as the
// screen; it is placed in logical pixels.
const CWndImgPreview::PreviewCacheEntry* CWndImgPreview::Render(const PreviewFileKey& key)
{
    const qreal ratio = devicePixelRatioF();
    const RectI inside{DevicePixels(1, ratio), DevicePixels(1, ratio), DevicePixels(width() - 1, ratio),
                       DevicePixels(height() - 1, ratio)};
    std::variant<PreviewPicture, PreviewRefusal> rendered = PreviewOfFile(key.path, inside);
    if (const auto* refusal = std::get_if<PreviewRefusal>(&rendered)) {
        ShowNotice(LoadString(NoticeId(*refusal)));
        return nullptr;
    }
    const PreviewPicture& picture = std::get<PreviewPicture>(rendered);
    QImage bitmap = ToQImage(picture.bitmap);
    bitmap.setDevicePixelRatio(ratio);
    const QPointF origin(picture.placement.left / ratio, picture.placement.top / ratio);
    return &m_mapCache.insert_or_assign(key, PreviewCacheEntry{bitmap, origin}).first->second;
}

void CWndImgPreview::ClearImage()
{
    m_picture = QImage();
    m_notice.clear();
    update();
}

void CWndImgPreview::Show(const PreviewCacheEntry& entry)
{
    m_picture = entry.bitmap;
    m_origin = entry.origin;
    m_notice.clear();
    update();
}

void CWndImgPreview::ShowNotice(const QString& notice)
{
    m_picture = QImage();
    m_notice = notice;
    update();
}

void CWndImgPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kFrameGray));
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, QColor::fromRgb(kPanelGray));
    // A plain copy of the picture at its own size, as it was made for this pane.
    if (!m_picture.isNull())
        painter.drawImage(m_origin, m_picture);
    if (!m_notice.isEmpty()) {
        // The pane's gray is fixed whatever the desktop's theme, so its text is fixed dark too.
        painter.setPen(Qt::black);
        painter.setFont(DialogFont());
        painter.drawText(inside.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    }
}

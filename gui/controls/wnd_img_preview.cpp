#include "gui/controls/wnd_img_preview.h"

#include <cmath>
#include <memory>

#include <QPainter>

#include "core/decoding/file_preview.h"
#include "core/resources/string_table.h"
#include "gui/platform/dialog_builder.h"

namespace {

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

CWndImgPreview::CWndImgPreview(QWidget* parent) : QWidget(parent), m_calls(this)
{
    // The paint covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Named after the check box that shows or hides it, so a screen reader says what it is.
    setAccessibleName(QStringLiteral("Preview"));
}

CWndImgPreview::~CWndImgPreview()
{
    // Closed first, so that the decode's result goes nowhere instead of into a pane going away.
    m_calls.Close();
    if (m_decoding.joinable())
        m_decoding.join();
}

void CWndImgPreview::ShowImageFile(const std::string& path)
{
    if (path.empty())
        return;
    const std::optional<PreviewFileKey> key = PreviewKeyOf(path);
    if (!key) {
        DropWanted();
        ShowNotice(LoadString(IDS_PREVIEW_UNREADABLE));
        return;
    }
    const Request request = RequestFor(*key);
    const auto cached = m_mapCache.find(*key);
    // A picture made for another pixel density (the window moved to another screen) or another
    // size of the pane is made again.
    if (cached != m_mapCache.end() && cached->second.inside == request.inside
        && cached->second.bitmap.devicePixelRatio() == request.ratio) {
        DropWanted();
        Show(cached->second);
        return;
    }
    m_wanted = *key;
    setCursor(Qt::BusyCursor);
    // A decode under way is never abandoned halfway (the decoder cannot be interrupted): this
    // request starts when it ends.
    if (!IsDecoding())
        Decode(request);
}

// The picture is made in device pixels, so that a pane on a dense screen is as sharp as the
// screen; it is placed in logical pixels.
CWndImgPreview::Request CWndImgPreview::RequestFor(const PreviewFileKey& key) const
{
    const qreal ratio = devicePixelRatioF();
    const RectI inside{DevicePixels(1, ratio), DevicePixels(1, ratio), DevicePixels(width() - 1, ratio),
                       DevicePixels(height() - 1, ratio)};
    return Request{key, inside, ratio};
}

void CWndImgPreview::Decode(const Request& request)
{
    // The thread reaches the pane only through the caller, which the destructor closes before it
    // waits for the thread.
    m_decoding = std::jthread([&calls = m_calls, this, request] {
        auto decoded = std::make_shared<Decoded>(DecodeFile(request));
        calls.Post([this, request, decoded] { OnDecoded(request, std::move(*decoded)); });
    });
}

CWndImgPreview::Decoded CWndImgPreview::DecodeFile(const Request& request)
{
    std::variant<PreviewPicture, PreviewRefusal> rendered = PreviewOfFile(request.key.path, request.inside);
    if (const auto* refusal = std::get_if<PreviewRefusal>(&rendered))
        return *refusal;
    const PreviewPicture& picture = std::get<PreviewPicture>(rendered);
    QImage bitmap = ToQImage(picture.bitmap);
    bitmap.setDevicePixelRatio(request.ratio);
    const QPointF origin(picture.placement.left / request.ratio, picture.placement.top / request.ratio);
    return PreviewCacheEntry{bitmap, origin, request.inside};
}

void CWndImgPreview::OnDecoded(const Request& request, Decoded decoded)
{
    m_decoding.join();
    if (!m_wanted)
        return;
    const Request current = RequestFor(*m_wanted);
    if (request != current) {
        // Another file was asked for meanwhile, or the pane changed its size or density.
        Decode(current);
        return;
    }
    DropWanted();
    if (const auto* refusal = std::get_if<PreviewRefusal>(&decoded)) {
        ShowNotice(LoadString(NoticeId(*refusal)));
        return;
    }
    Show(m_mapCache.insert_or_assign(request.key, std::get<PreviewCacheEntry>(std::move(decoded))).first->second);
}

void CWndImgPreview::DropWanted()
{
    m_wanted.reset();
    unsetCursor();
}

void CWndImgPreview::KeepImage()
{
    DropWanted();
}

void CWndImgPreview::ClearImage()
{
    DropWanted();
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

/*
 * Shows what a conversion would give, with its facts in a line of text, next to the source for
 * comparison. ShowWaiting marks a conversion under way and ShowResult takes its previews, one for
 * each variant. ShowVariant then picks the image and text of the chosen row, and Paint puts either
 * that image or the source into the scroll area. The buttons, the Before box and a change of
 * window size lead back to Paint, which works from the images kept in m_result and m_source.
 */
#include "gui/main/dlg_result.h"

#include <filesystem>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/decoding/file_preview.h"
#include "core/failures/failure_text.h"
#include "gui/platform/dialog_builder.h"

namespace {

// The source is shown no larger than this on its longer side: Before compares, it does not zoom.
constexpr int kSourceSide = 4096;

// An empty bitmap gives a null image, which Paint shows as an empty view.
QImage ImageOf(const PreviewBitmap& bitmap)
{
    if (bitmap.pixels.empty())
        return {};
    // A QImage made over outside memory does not own it, so copy() is needed for the image to
    // outlive the bitmap. Each row takes four bytes a pixel: 100 pixels are 400 bytes.
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                  bitmap.width * 4, QImage::Format_RGB32)
        .copy();
}

const char* NameStateText(OutputNameState state)
{
    switch (state) {
    case OutputNameState::New: return "a new file";
    case OutputNameState::Exists: return "replaces or keeps an existing file, as the overwrite answer says";
    case OutputNameState::Clash: return "another file of the list has this name too";
    }
    return "";
}

}  // namespace

QString ResultInfo(const ResultPreview& preview)
{
    const QString name = QString::fromStdString(std::filesystem::path(preview.output).filename().string());
    // No encoded bytes stand for a failed conversion, so the reason takes the place of the size
    // and name state.
    if (preview.encoded.empty())
        return name + QStringLiteral(": not converted (") + QString::fromStdString(FailureText(preview.failure)) +
               QStringLiteral(")");
    return QStringLiteral("%1: %2 x %3 pixels, %4 bytes, %5")
        .arg(name)
        .arg(preview.width)
        .arg(preview.height)
        .arg(QLocale().toString(qlonglong(preview.encoded.size())))
        .arg(QString::fromLatin1(NameStateText(preview.nameState)));
}

CDlgResult::CDlgResult(QWidget* parent)
    : QDialog(parent), m_info(new QLabel(this)), m_before(new QCheckBox(QStringLiteral("&Before"), this)),
      m_variantLabel(new QLabel(QStringLiteral("&Variant:"), this)), m_variants(new QComboBox(this)),
      m_area(new QScrollArea(this)), m_view(new QLabel)
{
    setWindowTitle(QStringLiteral("Result"));
    // The program's dialogs stand on the panel gray, this resizable one too.
    ApplyPanelGray(this);
    m_info->setWordWrap(true);
    // A file name with characters such as < and & is shown as it is, not read as markup.
    m_info->setTextFormat(Qt::PlainText);
    auto* fit = new QPushButton(QStringLiteral("&Fit"), this);
    auto* actual = new QPushButton(QStringLiteral("&1:1"), this);
    m_fit = fit;
    // A button group is exclusive by default, so checking Fit clears 1:1 and the other way round.
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {fit, actual}) {
        button->setCheckable(true);
        group->addButton(button);
    }
    fit->setChecked(true);
    // A click is one signal, where toggled would come from both buttons and paint twice.
    connect(group, &QButtonGroup::buttonClicked, this, &CDlgResult::Paint);
    connect(m_before, &QCheckBox::toggled, this, &CDlgResult::Paint);
    m_variantLabel->setBuddy(m_variants);
    m_variants->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_variants, &QComboBox::currentIndexChanged, this, &CDlgResult::ShowVariant);
    m_view->setAlignment(Qt::AlignCenter);
    m_area->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label, which was created without a parent.
    m_area->setWidget(m_view);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fit);
    buttons->addWidget(actual);
    buttons->addWidget(m_before);
    buttons->addSpacing(DialogUnitsToPixels(0, 0, 8, 0).width());
    buttons->addWidget(m_variantLabel);
    buttons->addWidget(m_variants);
    buttons->addStretch();
    // Tab goes along the row as it reads, the list of variants among its buttons.
    QWidget::setTabOrder(fit, actual);
    QWidget::setTabOrder(actual, m_before);
    QWidget::setTabOrder(m_before, m_variants);
    QWidget::setTabOrder(m_variants, m_area);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addLayout(buttons);
    layout->addWidget(m_area, 1);
    resize(DialogUnitsToPixels(0, 0, 320, 240).size());
    m_variantLabel->hide();
    m_variants->hide();
    ShowWaiting();
}

// Only the text changes: the last picture stays in view until ShowResult replaces it.
void CDlgResult::ShowWaiting()
{
    m_waiting = true;
    ++m_waits;
    m_info->setText(QStringLiteral("Converting..."));
}

void CDlgResult::ShowResult(const std::vector<ResultPreview>& previews, const std::string& source)
{
    m_waiting = false;
    m_previews = previews;
    // The source is decoded again only for another path, so a new result for the same file costs
    // no second decoding. The path is kept even when the decoding fails, and Before is then empty.
    if (source != m_sourcePath) {
        m_sourcePath = source;
        const auto picture = PreviewOfFile(source, RectI{0, 0, kSourceSide, kSourceSide});
        m_source = std::holds_alternative<PreviewPicture>(picture) ? ImageOf(std::get<PreviewPicture>(picture).bitmap) : QImage();
    }
    // The first preview decides: a variant name there brings up the list.
    const bool variants = !previews.empty() && !previews.front().variant.empty();
    {
        // Refilled in place: the row picked is kept where the file still has it.
        const QSignalBlocker quiet(m_variants);
        const int picked = m_variants->currentIndex();
        m_variants->clear();
        for (const ResultPreview& preview : previews)
            m_variants->addItem(QString::fromStdString(preview.variant));
        // Row 2 stays picked among three previews, but with two it falls back to row 0.
        m_variants->setCurrentIndex(picked >= 0 && picked < m_variants->count() ? picked : 0);
    }
    m_variantLabel->setVisible(variants);
    m_variants->setVisible(variants);
    // The blocked signals have not reached this, so it is called directly.
    ShowVariant();
}

void CDlgResult::ShowVariant()
{
    const int picked = m_variants->currentIndex();
    // Without a row, as after an empty set of previews, the text and picture stay as they are.
    if (picked < 0 || picked >= int(m_previews.size()))
        return;
    const ResultPreview& preview = m_previews[std::size_t(picked)];
    m_result = ImageOf(preview.picture);
    m_info->setText(ResultInfo(preview));
    Paint();
}

QString CDlgResult::InfoText() const
{
    return m_info->text();
}

void CDlgResult::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Fit depends on the room in the window, so the picture is scaled anew from the full image,
    // not from the one last shown.
    Paint();
}

void CDlgResult::Paint()
{
    const QImage& image = m_before->isChecked() ? m_source : m_result;
    const bool fit = m_fit->isChecked();
    // When fitting, the label fills the viewport and centres the picture in it. Otherwise it keeps
    // its own size and the area scrolls.
    m_area->setWidgetResizable(fit);
    if (image.isNull()) {
        m_view->setPixmap({});
        return;
    }
    const QSize room = m_area->viewport()->size();
    // Fit shrinks to the window and never enlarges, so that a small output is seen as it is.
    const bool shrink = fit && (image.width() > room.width() || image.height() > room.height());
    // The smaller ratio wins: 1600 x 900 in a room of 800 x 600 becomes 800 x 450.
    const QImage shown = shrink ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
    QPixmap pixmap = QPixmap::fromImage(shown);
    // At 1:1 one picture pixel covers one pixel of the screen: with a ratio of 2, a picture 1000
    // wide takes 500 layout units.
    pixmap.setDevicePixelRatio(fit ? 1.0 : devicePixelRatioF());
    m_view->setPixmap(pixmap);
    // The area does not size the label in this mode, so it has to take the size of the new pixmap
    // itself.
    if (!fit)
        m_view->adjustSize();
}

#include "gui/controls/hyper_link.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "gui/controls/hyper_link_accessible.h"
#include "gui/controls/shell_open.h"
#include "gui/platform/dialog_builder.h"

namespace {

constexpr int kTipDelayMs = 1200;
constexpr int kTipVisibleMs = 1600;
constexpr int kLeaveRecheckMs = 300;

// Arial with a character cell 14 pixels high; Qt sizes fonts by their em, so the largest em whose
// cell still fits is taken (a substituted face keeps the same cell).
QFont LinkFont()
{
    constexpr int kCellHeight = 14;
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::PreferAntialias);
    for (int pixels = kCellHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= kCellHeight)
            break;
    }
    return font;
}

// Trailing line feeds are measured but not drawn.
qsizetype DrawnLength(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char('\n'))
        --n;
    return n;
}

// The edges of the pressed rectangle count as inside, the right and bottom ones included.
bool ContainsWithEdges(const QRect& rect, QPoint point)
{
    return point.x() >= rect.left() && point.x() <= rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() <= rect.top() + rect.height();
}

}  // namespace

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent), m_font(LinkFont())
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tipDelay.setSingleShot(true);
    m_tipDelay.setInterval(kTipDelayMs);
    connect(&m_tipDelay, &QTimer::timeout, this, &CHyperLink::ShowTip);
    m_leaveRecheck.setSingleShot(true);
    m_leaveRecheck.setInterval(kLeaveRecheckMs);
    connect(&m_leaveRecheck, &QTimer::timeout, this, &CHyperLink::OnLeaveTimer);
    // Painted by hand, the link would otherwise be announced as a plain text.
    HyperLinkAccessible::Install();
}

void CHyperLink::SetURL(const std::optional<QString>& url)
{
    m_url = url;
    if (QToolTip::isVisible() && m_bHover)
        ShowTip();
}

QSize CHyperLink::SizeForText(QSize extent, bool drawsText)
{
    return QSize(extent.width() + 6, extent.height() + (drawsText ? 3 : 2));
}

void CHyperLink::ShowTip()
{
    if (m_url && !m_url->isEmpty())
        QToolTip::showText(QCursor::pos(), *m_url, this, rect(), kTipVisibleMs);
    else
        QToolTip::hideText();
}

QRect CHyperLink::ScreenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

bool CHyperLink::CursorOverLinkOrTip() const
{
    const QPoint cursor = QCursor::pos();
    if (!ContainsWithEdges(ScreenRect(), cursor))
        return false;
    const QWidget* under = QApplication::widgetAt(cursor);
    return under == this || (under && under->windowType() == Qt::ToolTip);
}

void CHyperLink::CursorStep()
{
    if (!m_bDisabled)
        setCursor(Qt::PointingHandCursor);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    CursorStep();
    if (!m_bPressed)
        m_tipDelay.start();
    if (m_bHover)
        return;
    m_bHover = true;
    m_bPressed = event->buttons().testFlag(Qt::LeftButton);
    update();
}

void CHyperLink::leaveEvent(QEvent*)
{
    m_tipDelay.stop();
    QToolTip::hideText();
    m_bHover = false;
    // A tooltip that popped up under the cursor takes the mouse away from the link without the
    // cursor having left it; look again shortly instead of flickering to the normal colour.
    if (CursorOverLinkOrTip())
        m_leaveRecheck.start();
    else
        update();
    if (!m_bDisabled)
        unsetCursor();
}

void CHyperLink::OnLeaveTimer()
{
    if (m_bPressed || CursorOverLinkOrTip())
        return;
    m_bHover = false;
    update();
}

void CHyperLink::Press()
{
    m_tipDelay.stop();
    QToolTip::hideText();
    m_bPressed = true;
    update();
    m_rcPressed = ScreenRect();
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    CursorStep();
    Press();
}

// The second press of a double click is a press as well, so its release opens the target again.
void CHyperLink::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_bDisabled) {
        emit doubleClicked();
        CursorStep();
    }
    Press();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    CursorStep();
    m_bPressed = false;
    m_bHover = ContainsWithEdges(m_rcPressed, event->globalPosition().toPoint());
    update();
    if (m_bDisabled || !m_bHover)
        return;
    Activate();
}

void CHyperLink::Activate()
{
    if (m_url)
        ShellOpen(*m_url);
    emit clicked();
}

void CHyperLink::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        m_bDisabled = !isEnabled();
    QLabel::changeEvent(event);
}

QColor CHyperLink::TextColour() const
{
    if (m_bDisabled)
        return palette().color(QPalette::Active, QPalette::Dark);
    if (m_bHover && m_bPressed)
        return m_crActive;
    return m_bHover ? m_crHover : m_crLink;
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    const QString text = this->text();
    const QFontMetrics metrics(m_font);
    const qsizetype drawn = DrawnLength(text);
    const QSize fitted = SizeForText(QSize(metrics.horizontalAdvance(text), metrics.height()), drawn > 0);
    if (size() != fitted)
        resize(fitted);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kPanelGray));
    painter.setFont(m_font);
    painter.setPen(TextColour());
    // The control has just been fitted to the text, so its cell starts at the top edge.
    painter.drawText(1, metrics.ascent(), text.left(drawn));
}

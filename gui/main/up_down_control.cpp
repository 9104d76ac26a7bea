#include "gui/main/up_down_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "core/options/resize_values.h"

namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The edit keeps the keyboard focus while the arrows are clicked, as with a spin box.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), m_up(MakeArrow(Qt::UpArrow, this)), m_down(MakeArrow(Qt::DownArrow, this))
{
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::SetBuddy(QLineEdit* buddy)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (!buddy)
        return;
    buddy->installEventFilter(this);
    QRect edit = buddy->geometry();
    const int ownWidth = width();
    edit.setWidth(edit.width() - ownWidth);
    buddy->setGeometry(edit);
    setGeometry(edit.right() + 1, edit.top(), ownWidth, edit.height());
}

void UpDownControl::SetRange32(std::int32_t lower, std::int32_t upper)
{
    m_lower = lower;
    m_upper = upper;
}

void UpDownControl::Step(int delta)
{
    emit deltaPos(delta);
    if (m_setBuddyInt && m_buddy)
        m_buddy->setText(QString::fromStdString(
            StepInteger(m_buddy->text().toStdString(), delta, m_lower, m_upper, m_wrap)));
}

void UpDownControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int upperHalf = height() / 2;
    m_up->setGeometry(0, 0, width(), upperHalf);
    m_down->setGeometry(0, upperHalf, width(), height() - upperHalf);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event)
{
    // The type is looked at first: the edit also reports its own destruction here (focus out,
    // hide), and comparing a half-destroyed object with the buddy pointer would cast it to an edit
    // it no longer is. A key press only ever comes to a live edit.
    if (event->type() != QEvent::KeyPress || !isEnabled() || watched != m_buddy.get())
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::eventFilter(watched, event);
    Step(key == Qt::Key_Up ? 1 : -1);
    return true;
}

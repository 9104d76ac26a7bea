/*
 * Turns the window's size into child positions: the event filter, Follow and the destructor all
 * end in GrowTo, which moves children by the difference between the wanted extra room and m_extra,
 * the room already laid out.
 */
#include "gui/main/window_growth.h"

#include <QEvent>
#include <QWidget>

WindowGrowth::WindowGrowth(QWidget& window, QWidget& list, int firstPanelBottom, Grown grown)
    : m_window(window),
      m_list(list),
      m_firstPanelBottom(firstPanelBottom),
      m_templateSize(window.size()),
      m_listAtTemplate(list.geometry()),
      m_grown(std::move(grown))
{
    m_window.setMinimumSize(m_templateSize);
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window.installEventFilter(this);
}

WindowGrowth::~WindowGrowth()
{
    m_window.removeEventFilter(this);
    // Calls m_grown a last time if there was extra room, so what it captures must still live here.
    GrowTo(QSize(0, 0));
    m_window.setFixedSize(m_templateSize);
}

void WindowGrowth::Follow()
{
    GrowTo(m_window.size() - m_templateSize);
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        Follow();
    return QObject::eventFilter(watched, event);
}

void WindowGrowth::GrowTo(QSize extra)
{
    extra = extra.expandedTo(QSize(0, 0));
    const QSize delta = extra - m_extra;
    if (delta.isNull())
        return;
    // Judged by where each control stands now, so that controls the panels move at run time (the
    // notes onto their boxes, "?" beside the sequence edit) follow the same rule as the rest.
    const int panelBottom = m_firstPanelBottom + m_extra.height();
    const int listRight = m_listAtTemplate.right() + m_extra.width();
    for (QWidget* child : m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Dialogs can be direct children too, but have screen positions.
        if (child == &m_list || child->isWindow())
            continue;
        // Panel bottom 100, m_extra 50 high, growing to 80: a control at 160 is below 150 and
        // moves 30 down.
        const QRect place = child->geometry();
        if (place.top() > panelBottom)
            child->move(place.topLeft() + QPoint(0, delta.height()));
        else if (place.left() > listRight)
            child->move(place.topLeft() + QPoint(delta.width(), 0));
    }
    // Set after the loop, whose limits need the old value.
    m_extra = extra;
    m_list.setGeometry(m_listAtTemplate.adjusted(0, 0, extra.width(), extra.height()));
    if (m_grown)
        m_grown(m_extra);
}

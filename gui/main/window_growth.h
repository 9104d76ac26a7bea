#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// How the main window uses room beyond its template: the file list takes all of it, so that
// long lists show more rows and long names more of their folders, and every panel keeps its
// template layout. What stands right of the list on the first panel moves right with the list's
// edge; what stands below the first panel moves down. Only the window's direct children move, so
// the controls keep their tab order and their shown or hidden state.
class WindowGrowth {
public:
    // `list` at its template place, in a window at its template size; `firstPanelBottom` is the
    // last pixel row of the first panel there.
    WindowGrowth(QWidget& window, QWidget& list, int firstPanelBottom);

    // Lays the window out for `extra` pixels beyond the template size (never negative).
    void GrowTo(QSize extra);
    QSize Extra() const { return m_extra; }

private:
    QWidget& m_window;
    QWidget& m_list;
    int m_firstPanelBottom;
    QRect m_listAtTemplate;
    QSize m_extra{0, 0};
};

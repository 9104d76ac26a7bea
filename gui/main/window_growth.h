#pragma once

#include <functional>

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// How the main window uses room beyond its template: the file list takes all of it, so that
// long lists show more rows and long names more of their folders, and every panel keeps its
// template layout. What stands right of the list on the first panel moves right with the list's
// edge; what stands below the first panel moves down. Only the window's direct children move, so
// the controls keep their tab order and their shown or hidden state. While it lives, the window
// may grow from its template size, and follows every change of its size.
class WindowGrowth : public QObject {
    Q_OBJECT
public:
    // Called with the room beyond the template after each new layout, for what the window paints.
    using Grown = std::function<void(QSize extra)>;

    // `window` at its template size, `list` at its template place; `firstPanelBottom` is the last
    // pixel row of the first panel there.
    WindowGrowth(QWidget& window, QWidget& list, int firstPanelBottom, Grown grown);
    // Puts everything back at its template place and the window at its template size, fixed.
    ~WindowGrowth() override;

    // Lays the window out for its size now; a window not shown yet hears of a new size only when
    // it shows.
    void Follow();
    QSize Extra() const { return m_extra; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the window out for `extra` pixels beyond the template size (never negative).
    void GrowTo(QSize extra);

    QWidget& m_window;
    QWidget& m_list;
    int m_firstPanelBottom;
    QSize m_templateSize;
    QRect m_listAtTemplate;
    Grown m_grown;
    QSize m_extra{0, 0};
};

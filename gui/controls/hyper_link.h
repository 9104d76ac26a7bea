#pragma once

#include <optional>

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QTimer>

// A static text that acts as a link: drawn in its own font, in a colour for each mouse state, with
// a hand cursor and a tooltip naming the target; a click opens the target and emits clicked().
// It sizes itself to its text whenever it paints and takes no keyboard focus.
class CHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CHyperLink(QWidget* parent = nullptr);

    // The target to open on a click, or none (a click then only emits clicked()).
    void SetURL(const std::optional<QString>& url);
    const std::optional<QString>& URL() const { return m_url; }

    // The control's size for a text measuring `extent` in the link's font.
    static QSize SizeForText(QSize extent, bool drawsText);

    // Opens the target, if any, and emits clicked(): what a click on the link does, and what the
    // press action of assistive tools does.
    void Activate();

signals:
    // After a click that ended over the link (the parent's notification).
    void clicked();
    // The second press of a double click, before it counts as a press of its own.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CursorStep();
    void Press();
    void OnLeaveTimer();
    void ShowTip();
    QRect ScreenRect() const;
    bool CursorOverLinkOrTip() const;
    QColor TextColour() const;

    std::optional<QString> m_url;
    QFont m_font;
    QColor m_crLink{0, 0, 255};
    QColor m_crHover{255, 0, 0};
    QColor m_crActive{200, 0, 225};
    bool m_bDisabled = false;
    bool m_bHover = false;
    bool m_bPressed = false;
    QRect m_rcPressed;      // screen coordinates of the last press; empty before any
    QTimer m_tipDelay;      // the tooltip's wait before it shows
    QTimer m_leaveRecheck;  // looks again after the tooltip took the mouse away
};

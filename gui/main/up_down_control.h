#pragma once

#include <cstdint>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

// A pair of arrow buttons bound to an edit that stays free for any typing. Each click (or Up/Down
// key in the edit) announces its direction through deltaPos; with buddy stepping on, the control
// then moves the edit's number itself within its range, stopping at or wrapping past the ends.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    // Attaches the edit and moves this control against its right edge; the edit gives up the
    // room, so the pair keeps the edit's original outline.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return m_buddy; }

    void SetRange32(std::int32_t lower, std::int32_t upper);
    std::int32_t Lower() const { return m_lower; }
    std::int32_t Upper() const { return m_upper; }

    void SetWrap(bool wrap) { m_wrap = wrap; }

    // Off for an owner that writes the edit itself in answer to deltaPos.
    void SetBuddyInt(bool on) { m_setBuddyInt = on; }

    // One click: +1 up, -1 down.
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void deltaPos(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    QPointer<QLineEdit> m_buddy;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    bool m_wrap = false;
    bool m_setBuddyInt = true;
};

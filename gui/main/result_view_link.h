#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "core/preview/result_previewer.h"
#include "core/run/run_job.h"

#include "gui/main/dlg_result.h"
class QWidget;

// What the result view is to show: the job the controls would run and the selected file in it.
struct ResultChoice {
    RunJob job;
    std::size_t index = 0;
};

// Keeps the Result window up to date with the main window's choices while it is open: it looks at
// them a few times a second and, when the controls, the options or the selected file have changed,
// asks the previewer for the new preview; the latest choice wins, and the window is never held up
// by a conversion.
class ResultViewLink : public QObject {
    Q_OBJECT
public:
    using Choices = std::function<std::optional<ResultChoice>()>;

    ResultViewLink(QWidget& window, Choices choices);
    ~ResultViewLink() override;

    // Opens the Result window, or brings it to the front.
    void Open();
    CDlgResult* View() const { return m_view; }

    // Looks at the choices now; the timer does so too.
    void Poll();

private:
    QWidget& m_window;
    Choices m_choices;
    QPointer<CDlgResult> m_view;
    QTimer m_timer;
    std::optional<ResultChoice> m_asked;
    unsigned m_request = 0;  // the latest request's number: only its preview is shown
    ResultPreviewer m_previewer;  // last: its thread ends before the rest goes
};

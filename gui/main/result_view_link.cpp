/*
 * Keeps an open Result window in step with the main window by polling. Open starts the timer, and
 * Poll compares the current choice with the last one asked for, then stores it together with the
 * number of its request. The previewer's answer is posted back to this object's thread and shown
 * only while that number is the latest.
 */
#include "gui/main/result_view_link.h"

#include <cstring>

#include <QMetaObject>

#include "gui/main/dlg_result.h"

namespace {

constexpr int kPollMs = 250;

bool SameChoice(const ResultChoice& a, const ResultChoice& b)
{
    const auto sameFiles = [](const PlannedFile& x, const PlannedFile& y) {
        return x.input == y.input && x.output == y.output && x.index == y.index;
    };
    return a.index == b.index && std::memcmp(&a.job.record, &b.job.record, sizeof a.job.record) == 0 &&
           a.job.options == b.job.options && std::ranges::equal(a.job.files, b.job.files, sameFiles);
}

}  // namespace

ResultViewLink::ResultViewLink(QWidget& window, Choices choices)
    : m_window(window), m_choices(std::move(choices)),
      m_previewer([this](unsigned request, const std::vector<ResultPreview>& previews) {
          // Delivered on the previewer's thread; shown on the window's, unless a later request was
          // made in between.
          QMetaObject::invokeMethod(this, [this, request, previews] {
              if (m_view && m_asked && request == m_request)
                  m_view->ShowResult(previews, m_asked->job.files[m_asked->index].input);
          }, Qt::QueuedConnection);
      })
{
    connect(&m_timer, &QTimer::timeout, this, &ResultViewLink::Poll);
}

ResultViewLink::~ResultViewLink() = default;

void ResultViewLink::Open()
{
    if (!m_view) {
        m_view = new CDlgResult(&m_window);
        m_view->setAttribute(Qt::WA_DeleteOnClose);
        // A new window has no preview yet: forgetting the last choice makes the Poll below ask
        // even when nothing has changed.
        m_asked.reset();
    }
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
    m_timer.start(kPollMs);
    Poll();
}

void ResultViewLink::Poll()
{
    if (!m_view || !m_view->isVisible()) {
        m_timer.stop();
        return;
    }
    std::optional<ResultChoice> choice = m_choices();
    // With no choice the view keeps its last preview.
    if (!choice || (m_asked && SameChoice(*choice, *m_asked)))
        return;
    m_asked = choice;
    m_view->ShowWaiting();
    // The answer arrives through the event loop, so the new number is stored before it is
    // compared.
    m_request = m_previewer.Request(choice->job, choice->index);
}

#include "gui/platform/screen_fit.h"

#include <QScrollArea>
#include <QStyle>

namespace {

const QString kScrollAreaName = QStringLiteral("screenFitScrollArea");

QScrollArea* FitScrollArea(const QWidget* window)
{
    return window->findChild<QScrollArea*>(kScrollAreaName, Qt::FindDirectChildrenOnly);
}

// The window's client size inside `room`, with the scroll bars it needs: one only on a side where
// the content is cut, and one scroll bar can make the other needed.
struct Fit {
    QSize size;
    bool vertical;
    bool horizontal;
};

Fit FitInto(const QSize& content, const QSize& room, int bar)
{
    bool vertical = content.height() > room.height();
    bool horizontal = content.width() > room.width();
    for (int pass = 0; pass < 2; ++pass) {
        vertical = vertical || (horizontal && content.height() + bar > room.height());
        horizontal = horizontal || (vertical && content.width() + bar > room.width());
    }
    const QSize wanted(content.width() + (vertical ? bar : 0), content.height() + (horizontal ? bar : 0));
    return {wanted.boundedTo(room), vertical, horizontal};
}

Qt::ScrollBarPolicy Policy(bool needed)
{
    return needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

}  // namespace

bool FitToArea(QWidget* window, const QRect& available, const QMargins& frame)
{
    const QSize content = window->size();
    const QSize room = available.size().shrunkBy(frame);
    if (FitScrollArea(window) || (content.width() <= room.width() && content.height() <= room.height()))
        return false;

    // Every move stays inside the one window, so the tab order and the controls' shown or hidden
    // state go along unchanged.
    auto* host = new QWidget(window);
    host->setFixedSize(content);
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != host && !child->isWindow())
            child->setParent(host);

    auto* area = new QScrollArea(window);
    area->setObjectName(kScrollAreaName);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(host);
    // The bars are set once from the sizes known here: left to themselves they settle only after
    // the event loop has run.
    const Fit fit = FitInto(content, room, area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area));
    area->setVerticalScrollBarPolicy(Policy(fit.vertical));
    area->setHorizontalScrollBarPolicy(Policy(fit.horizontal));
    window->setFixedSize(fit.size);
    area->setGeometry(window->rect());
    area->show();
    window->move(available.topLeft());
    return true;
}

QWidget* FittedContent(const QWidget* window)
{
    const QScrollArea* area = FitScrollArea(window);
    return area ? area->widget() : nullptr;
}

/*
 * Presents CHyperLink to assistive tools as a link. Install registers a factory through which Qt
 * obtains the interface, and each query then reads the widget's current state.
 */
#include "gui/controls/hyper_link_accessible.h"

#include "gui/controls/hyper_link.h"

namespace {

QAccessibleInterface* HyperLinkFactory(const QString& className, QObject* object)
{
    // The class name match is what makes the cast valid; null leaves other objects to Qt's other
    // factories.
    if (className == QLatin1String(CHyperLink::staticMetaObject.className()) && object && object->isWidgetType())
        return new HyperLinkAccessible(static_cast<CHyperLink*>(object));
    return nullptr;
}

}  // namespace

HyperLinkAccessible::HyperLinkAccessible(CHyperLink* link) : QAccessibleWidget(link, QAccessible::Link)
{
}

void HyperLinkAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&HyperLinkFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

CHyperLink* HyperLinkAccessible::Link() const
{
    return static_cast<CHyperLink*>(widget());
}

QString HyperLinkAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // A name set explicitly wins; otherwise the text loses its outer white space, such as
        // trailing line feeds.
        return Link()->accessibleName().isEmpty() ? Link()->text().trimmed() : Link()->accessibleName();
    case QAccessible::Description:
        return Link()->URL().value_or(QString());
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList HyperLinkAccessible::actionNames() const
{
    return Link()->isEnabled() ? QStringList{pressAction()} : QStringList{};
}

void HyperLinkAccessible::doAction(const QString& actionName)
{
    // Activate does not check the enabled state itself, so a disabled link is stopped here.
    if (actionName == pressAction() && Link()->isEnabled())
        Link()->Activate();
}

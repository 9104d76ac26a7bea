/*
 * Gives screen readers a name and a description for a CXHeaderCtrl. Once Install has registered
 * the factory, Qt calls it when it needs an interface for a widget, and text() then reads the sort
 * column and direction from the live header at each query, so no copy can go stale.
 */
#include "gui/filelist/x_header_accessible.h"

#include "gui/filelist/x_header_ctrl.h"

namespace {

// The string table has no texts for these; they are for screen readers only.
constexpr const char* kHeaderName = "Columns";
constexpr const char* kSortedBy = "Sorted by %1, %2";

QAccessibleInterface* XHeaderFactory(const QString& className, QObject* object)
{
    // The cast below relies on this class name match; null lets Qt go on looking for another
    // interface.
    if (className == QLatin1String(CXHeaderCtrl::staticMetaObject.className()) && object && object->isWidgetType())
        return new XHeaderAccessible(static_cast<CXHeaderCtrl*>(object));
    return nullptr;
}

}  // namespace

XHeaderAccessible::XHeaderAccessible(CXHeaderCtrl* header) : QAccessibleWidget(header, QAccessible::ColumnHeader)
{
}

void XHeaderAccessible::Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&XHeaderFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

CXHeaderCtrl* XHeaderAccessible::Header() const
{
    return static_cast<CXHeaderCtrl*>(widget());
}

QString XHeaderAccessible::text(QAccessible::Text t) const
{
    const CXHeaderCtrl* header = Header();
    switch (t) {
    case QAccessible::Name:
        return header->accessibleName().isEmpty() ? QString::fromUtf8(kHeaderName) : header->accessibleName();
    case QAccessible::Description: {
        if (!header->model())
            return {};
        const QString title = header->model()->headerData(header->SortColumn(), header->orientation()).toString();
        // Both arguments go in with one call, so a title that itself holds %2 is not filled in
        // again.
        return QString::fromUtf8(kSortedBy).arg(title, header->SortAscending() ? QStringLiteral("ascending")
                                                                                 : QStringLiteral("descending"));
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

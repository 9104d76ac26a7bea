/*
 * Registers the process's names and version with Qt; the title comes from the string table, the
 * version from a build-time constant.
 */
#include "core/record/application_identity.h"

#include <QCoreApplication>

#include "core/resources/string_table.h"

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("tarn-eko Kstrova 1.2"));
    QCoreApplication::setApplicationName(LoadString(IDS_APP_TITLE));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(ApplicationVersion()));
}

const char* ApplicationVersion()
{
    return KESTROVA_VERSION;
}

// Widget tests: a full application on the offscreen platform, the imaging library, and a settings
// folder of their own.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/record/application_identity.h"
#include "core/imaging/imaging_library.h"

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // The offscreen platform's own screen is smaller than the main window, which would then scroll;
    // the tests run on a desktop-sized one and give the small screens they need themselves.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROVA_DESKTOP_SCREEN);
    QApplication application(argc, argv);
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

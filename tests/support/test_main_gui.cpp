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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Headless tests: a core application, the imaging library, and a settings folder of their own so
// that no test reads or writes the user's real settings.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/record/application_identity.h"
#include "core/imaging/imaging_library.h"

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication application(argc, argv);
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

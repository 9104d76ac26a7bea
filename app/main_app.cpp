#include "app/main_app.h"

#include <QApplication>
#include <QDialog>

#include "engine/application_identity.h"
#include "engine/imaging_library.h"

namespace {

// Stands where the main dialog will be: a plain window with the program's caption.
int RunMainWindow()
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("tarn-eko Kestrova 1.2"));
    window.resize(875, 606);
    return window.exec();
}

}  // namespace

CMainApp::CMainApp(int& argc, char** argv) : m_argc(argc), m_argv(argv)
{
}

int CMainApp::Run()
{
    QApplication application(m_argc, m_argv);
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    RunMainWindow();
    return 0;
}

#include "app/main_app.h"

#include <QApplication>

#include "core/record/application_identity.h"
#include "core/imaging/imaging_library.h"
#include "gui/main/dlg_main.h"
#include "gui/main/template_gap_style.h"
#include "gui/platform/panel_palette.h"

CMainApp::CMainApp(int& argc, char** argv) : m_argc(argc), m_argv(argv)
{
}

int CMainApp::Run()
{
    QApplication application(m_argc, m_argv);
    QApplication::setStyle(new TemplateGapStyle);
    PinPanelPalette();
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    // Declared after the library, so the dialog and all it holds go first.
    CDlgMain dialog;
    dialog.exec();
    return 0;
}

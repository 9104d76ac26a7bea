#include "app/main_app.h"

#include <string>
#include <vector>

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
    // What QApplication left of the arguments are files and folders ("Open With", a drop on the
    // launcher), taken as a drop on the window would be.
    dialog.OpenPaths(std::vector<std::string>(m_argv + 1, m_argv + m_argc));
    dialog.exec();
    return 0;
}

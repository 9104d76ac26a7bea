#include "app/main_app.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "app/command_line.h"
#include "app/display_guard.h"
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
    // Answered before Qt starts: they need no display.
    if (const CommandLine commandLine(m_argc, m_argv); commandLine.WantsHelp() || commandLine.WantsVersion()) {
        std::fputs((commandLine.WantsHelp() ? CommandLine::HelpText() : CommandLine::VersionText()).c_str(), stdout);
        return 0;
    }
    std::optional<DisplayGuard> guard(std::in_place);
    QApplication application(m_argc, m_argv);
    guard.reset();
    QApplication::setStyle(new TemplateGapStyle);
    PinPanelPalette();
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    // Declared after the library, so the dialog and all it holds go first.
    CDlgMain dialog;
    // What QApplication left of the arguments are files and folders ("Open With", a drop on the
    // launcher), taken as a drop on the window would be.
    dialog.OpenPaths(CommandLine::Paths(m_argc, m_argv));
    dialog.exec();
    return 0;
}

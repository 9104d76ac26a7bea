#pragma once

// The application object: starts the imaging library once, runs the main window modally with the
// files and folders named on the command line, and shuts the library down after the last window
// has closed.
class CMainApp {
public:
    CMainApp(int& argc, char** argv);
    // Runs the program; returns the process exit code.
    int Run();

private:
    int& m_argc;
    char** m_argv;
};

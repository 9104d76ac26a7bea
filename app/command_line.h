#pragma once

#include <string>
#include <vector>

// What the desktop program's own arguments ask for. Qt's options (-platform, -style, ...) are
// taken out by QApplication before the files are read, but --help and --version must be answered
// before it starts, since they need no display.
class CommandLine {
public:
    CommandLine(int argc, char** argv);

    bool WantsHelp() const { return m_help; }
    bool WantsVersion() const { return m_version; }

    // The usage and the options, as --help prints them.
    static std::string HelpText();
    // "kestrova (Kestrova) 1.2", as --version prints it.
    static std::string VersionText();

    // The files and folders among `argc`/`argv` (what QApplication left): every argument but a
    // first "--", which ends the options so that a file named "--help" can still be opened.
    static std::vector<std::string> Paths(int argc, char** argv);

private:
    bool m_help = false;
    bool m_version = false;
};

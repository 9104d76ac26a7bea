/*
 * Reads the arguments in two passes that share "--" as the border: the constructor looks for the
 * help and version flags in the untouched list, and Paths collects the files and folders once
 * QApplication has shortened it.
 */
#include "app/command_line.h"

#include <string_view>

#include "core/record/application_identity.h"
#include "core/resources/string_table.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

}  // namespace

// Arguments it doesn't know are passed over without an error, since they may be Qt's options or
// files. Both flags can end up set; CMainApp::Run then prints the help.
CommandLine::CommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Stopping here keeps "-- --help" from setting m_help.
        if (argument == kEndOfOptions)
            break;
        m_help = m_help || argument == "--help" || argument == "-h";
        m_version = m_version || argument == "--version";
    }
}

std::string CommandLine::HelpText()
{
    return "usage: kestrova [QT-OPTION...] [--] [FILE|FOLDER...]\n"
           "       kestrova --help | --version\n"
           "\n"
           "Opens the converter's window; each FILE or FOLDER is listed in it as if it had been\n"
           "dropped on it. The same conversion without a window is kestrova-batch.\n"
           "\n"
           "  -h, --help     this help\n"
           "  --version      the program's name and version\n"
           "  --             what follows is a file or folder, even when it starts with '-'\n"
           "\n"
           "The standard options of Qt programs, such as -platform NAME and -style NAME, are\n"
           "accepted too. The window needs a display (DISPLAY or WAYLAND_DISPLAY).\n";
}

std::string CommandLine::VersionText()
{
    return "kestrova (" + LoadStringUtf8(IDS_APP_TITLE).toStdString() + ") " + ApplicationVersion() + "\n";
}

std::vector<std::string> CommandLine::Paths(int argc, char** argv)
{
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        // Once optionsEnded is set, a further "--" counts as a path: "a -- -- b" gives "a", "--"
        // and "b".
        if (!optionsEnded && std::string_view(argv[i]) == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        paths.emplace_back(argv[i]);
    }
    return paths;
}

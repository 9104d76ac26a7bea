// Runs the progress dialog's conversion over the files given, exactly as the main dialog's Convert
// does once its checks have passed: CDlgConvert shown with a job prepared from a record read from
// a settings file, its worker's observer calls carried to the UI thread, which updates the
// labels, bar and totals. Run it with QT_QPA_PLATFORM=offscreen to time the GUI's conversion path
// without a display. Usage: kestrova-gui-convert SETTINGS.opf FILE...
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "core/record/application_identity.h"
#include "gui/run/dlg_convert.h"
#include "core/imaging/imaging_library.h"
#include "core/record/project_config.h"
#include "core/run/run_job.h"
#include "core/settings/settings_file.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTINGS.opf FILE...\n", argv[0]);
        return 2;
    }
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    ProjectConfig record = DefaultProjectConfig();
    OutputOptions options;
    if (!ReadSettingsFile(record, options, argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<std::string> files(argv + 2, argv + argc);

    CDlgConvert dialog(PrepareJob(record, files, options));
    // A full run leaves the dialog open showing "Done"; the benchmark ends there.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dialog.IsDone())
            application.quit();
    });
    watch.start(5);
    dialog.show();
    application.exec();
    std::printf("Succeeds:%d, Fails:%d\n", dialog.Succeeded(), dialog.Failed());
    return dialog.Failed() == 0 ? 0 : 1;
}

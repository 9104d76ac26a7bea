// Renders the main window with a few rows in its list to a PNG file, without a display, so that it
// can be compared with its template: render_dlg_main OUTPUT.png
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include "engine/imaging_library.h"
#include "filelist/wnd_list_ctrl.h"
#include "platform/dialog_builder.h"
#include "support/test_images.h"
#include "ui/dlg_main.h"

// Exits with 0 when the PNG was saved, 1 when saving failed and 2 when the output argument is
// missing or extra arguments are given.
int main(int argc, char** argv)
{
    // Set before the QApplication is made, because it picks its platform plugin while it is
    // constructed. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: render_dlg_main OUTPUT.png\n";
        return 2;
    }
    const ImagingLibrary imaging;
    // Declared before the dialog, so the pictures are deleted only after the dialog that lists
    // them is gone.
    QTemporaryDir folder;
    std::vector<std::string> paths;
    const struct {
        const char* name;
        int width, height;
        const char* canvas;
    } images[] = {
        {"holiday10.jpg", 320, 200, "gradient:orange-purple"}, {"holiday2.jpg", 200, 300, "gradient:skyblue-navy"},
        {"Beach.png", 64, 64, "gradient:yellow-teal"},        {"scan.tif", 90, 60, "xc:gray70"},
        {"logo.gif", 48, 48, "gradient:red-blue"},
    };
    for (const auto& image : images) {
        paths.push_back(folder.filePath(QString::fromUtf8(image.name)).toStdString());
        WriteTestImage(paths.back(), image.width, image.height, image.canvas);
    }
    CDlgMain dialog;
    dialog.show();
    dialog.AddPaths(paths);
    // AddPaths has selected row 0 if nothing else was selected; this moves the mark to row 1, the
    // second in sorted order.
    DlgItem<CWndListCtrl>(&dialog, 1001)->SetMarks({{1}, 1}, CWndListCtrl::Scroll::Keep);
    const bool saved = dialog.grab().save(QString::fromLocal8Bit(argv[1]));
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << argv[1] << '\n';
    return saved ? 0 : 1;
}

// Renders the resize pages, the background art and the main dialog's layout over the art to PNG
// files, without a display, so that they can be compared with their templates.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>

#include "engine/project_config.h"
#include "platform/dialog_builder.h"
#include "platform/panel_dialog.h"
#include "resources/application_icon.h"
#include "resources/background_art.h"
#include "resources/dialog_templates.h"
#include "ui/dlg_resize_percent.h"
#include "ui/dlg_resize_pixels.h"
#include "ui/dlg_resize_side.h"
#include "ui/exchange_direction.h"
#include "ui/up_down_control.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: render_ui_pieces OUTPUT_FOLDER\n";
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    bool ok = true;

    const QImage art = DrawBackgroundArt();
    ok &= art.save(folder.filePath(QStringLiteral("background_140.png")));
    ok &= ApplicationIcon().pixmap(256, 256).save(folder.filePath(QStringLiteral("icon_128.png")));

    ProjectConfig config = DefaultProjectConfig();
    QWidget holder;
    CDlgResizePixels pixels(&holder);
    CDlgResizePercent percent(&holder);
    CDlgResizeSide side(&holder);
    pixels.ExchangeSettings(config, kRecordToControls);
    percent.ExchangeSettings(config, kRecordToControls);
    side.ExchangeSettings(config, kRecordToControls);
    for (PanelDialog* page : std::initializer_list<PanelDialog*>{&pixels, &percent, &side})
        page->show();
    ok &= Save(pixels, folder, QStringLiteral("page_134_pixels.png"));
    ok &= Save(percent, folder, QStringLiteral("page_135_percent.png"));
    ok &= Save(side, folder, QStringLiteral("page_142_side.png"));

    // The main layout as the dialog will show it by default: the art behind, the notes hidden
    // because their options are on, the pixels page under "In Pixels".
    PanelDialog main(kDlgMain102);
    QPalette palette = main.palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(art)));
    main.setPalette(palette);
    auto* spinner = new UpDownControl(&main);
    PlaceControl(&main, kDlgMain102, 1069, spinner);
    spinner->SetBuddy(DlgItem<QLineEdit>(&main, 1068));
    DlgItem<QLineEdit>(&main, 1068)->setText(QStringLiteral("1"));
    for (const int note : {1013, 1014, 1025})
        DlgItem(&main, note)->hide();
    CDlgResizePixels mainPixels(&main);
    mainPixels.ExchangeSettings(config, kRecordToControls);
    const QRect radio = DlgItem(&main, 1021)->geometry();
    mainPixels.move(radio.left(), radio.bottom() + 2);
    mainPixels.show();
    main.show();
    ok &= Save(main, folder, QStringLiteral("main_102_over_art.png"));
    return ok ? 0 : 1;
}

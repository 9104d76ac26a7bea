// Renders the main window and every dialog the program shows to PNG files, without a display, so
// that they can be compared with their templates: render_dialogs OUTPUT_FOLDER
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QDir>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/record/application_identity.h"
#include "core/options/scale_question.h"
#include "core/run/check_settings.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/run/dlg_convert.h"
#include "gui/run/dlg_overwrite.h"
#include "gui/run/dlg_run_failures.h"
#include "core/imaging/imaging_library.h"
#include "gui/controls/wnd_img_preview.h"
#include "gui/filelist/dlg_load_files.h"
#include "gui/filelist/dlg_not_added.h"
#include "gui/filelist/dlg_not_added_ids.h"
#include "gui/filelist/wnd_list_ctrl.h"
#include "gui/platform/dialog_builder.h"
#include "gui/platform/panel_palette.h"
#include "gui/resources/application_icon.h"
#include "gui/resources/background_art.h"
#include "support/dialog_driver.h"
#include "support/temp_dir.h"
#include "support/test_images.h"
#include "gui/dialogs/dlg_about.h"
#include "gui/main/dlg_main.h"
#include "gui/main/dlg_output_options.h"
#include "gui/main/dlg_presets.h"
#include "gui/main/dlg_result.h"
#include "core/preview/result_preview.h"
#include "core/record/variant.h"
#include "core/run/run_job.h"
#include "gui/main/dlg_picture_options.h"
#include "gui/dialogs/dlg_rename_fmt.h"
#include "gui/main/dlg_resize_percent.h"
#include "gui/main/dlg_resize_pixels.h"
#include "gui/main/dlg_resize_side.h"
#include "core/options/exchange_direction.h"
#include "gui/main/template_gap_style.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    const bool saved = widget.grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

// A few pictures of different kinds and sizes for the list and the runs.
std::vector<std::string> MakePictures(const QTemporaryDir& folder)
{
    const struct {
        const char* name;
        int width, height;
        const char* canvas;
    } images[] = {
        {"holiday10.jpg", 320, 200, "gradient:orange-purple"}, {"holiday2.jpg", 200, 300, "gradient:skyblue-navy"},
        {"Beach.png", 64, 64, "gradient:yellow-teal"},        {"scan.tif", 90, 60, "xc:gray70"},
        {"logo.gif", 48, 48, "gradient:red-blue"},
        // Deep enough that the list and the run's dialogs must shorten its path.
        {"A very long folder name for the holidays/2019 summer by the sea/day two/beach at noon.jpg", 120, 80,
         "gradient:khaki-sienna"},
    };
    std::vector<std::string> paths;
    for (const auto& image : images) {
        paths.push_back(folder.filePath(QString::fromUtf8(image.name)).toStdString());
        std::filesystem::create_directories(std::filesystem::path(paths.back()).parent_path());
        WriteTestImage(paths.back(), image.width, image.height, image.canvas);
    }
    return paths;
}

// The preview is made off the UI thread: the window is rendered once its picture has come.
void WaitForPreview(CDlgMain& dialog)
{
    const auto* pane = qobject_cast<CWndImgPreview*>(DlgItem(&dialog, 1007));
    while (pane->IsDecoding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool RenderMain(const std::vector<std::string>& paths, const QDir& out)
{
    CDlgMain dialog;
    dialog.show();
    bool ok = Save(dialog, out, QStringLiteral("main_102_empty.png"));
    dialog.AddPaths(paths);
    DlgItem<CWndListCtrl>(&dialog, IDC_LIST_FILES)->SetMarks({{1}, 1}, CWndListCtrl::Scroll::Keep);
    WaitForPreview(dialog);
    ok &= Save(dialog, out, QStringLiteral("main_102.png"));
    dialog.resize(dialog.size() + QSize(300, 200));
    ok &= Save(dialog, out, QStringLiteral("main_102_grown.png"));
    dialog.resize(dialog.minimumSize());
    // The other face of every option: notes in place of the boxes, renaming on, no resizing.
    for (const int id : {IDC_FORMAT_CHECK, IDC_OUTPUT_PATH_CHECK, IDC_RENAME_CHECK, IDC_RESIZE_CHECK})
        DlgItem<QCheckBox>(&dialog, id)->click();
    ok &= Save(dialog, out, QStringLiteral("main_102_options_flipped.png"));
    return ok;
}

// A run where two files fail: the list of them with the run's own reasons. Its outputs go to a
// folder of their own, so that no question waits for an answer.
bool RenderFailures(std::vector<std::string> paths, ProjectConfig record, const QTemporaryDir& folder, const QDir& out)
{
    SetFieldText(record.outputFolder, folder.filePath(QStringLiteral("out-failures")).toStdString());
    std::filesystem::create_directories(FieldText(record.outputFolder));
    const std::string notes = folder.filePath(QStringLiteral("notes.png")).toStdString();
    const std::string empty = folder.filePath(QStringLiteral("Holiday photos from the coast/empty.jpg")).toStdString();
    std::filesystem::create_directories(std::filesystem::path(empty).parent_path());
    WriteFileBytes(notes, "shopping list");
    WriteFileBytes(empty, "");
    paths.insert(paths.begin() + 1, notes);
    paths.push_back(empty);
    CDlgConvert convert(PrepareJob(record, paths));
    convert.show();
    while (!convert.IsDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    auto* failures = convert.findChild<CDlgRunFailures*>();
    return failures && Save(*failures, out, QStringLiteral("run_failures_143.png"));
}

// On 1366 x 768 at 125 % less a 24 px panel the window scrolls; once at the top, once scrolled to
// Convert.
bool RenderMainOnASmallScreen(const std::vector<std::string>& paths, const QDir& out)
{
    CDlgMain dialog;
    dialog.FitToScreen(QRect(0, 24, 1093, 590));
    dialog.show();
    dialog.AddPaths(paths);
    WaitForPreview(dialog);
    bool ok = Save(dialog, out, QStringLiteral("main_102_small_screen.png"));
    dialog.findChild<QScrollArea*>()->ensureWidgetVisible(DlgItem(&dialog, 1017));
    ok &= Save(dialog, out, QStringLiteral("main_102_small_screen_scrolled.png"));
    return ok;
}

bool RenderRun(const std::vector<std::string>& paths, const QTemporaryDir& folder, const QDir& out)
{
    ProjectConfig record = DefaultProjectConfig();
    SetFieldText(record.outputFolder, folder.filePath(QStringLiteral("out")).toStdString());
    SetFieldText(record.outputFormat.extension, "jpg");  // as the format box sets it
    SetFieldText(record.outputFormat.extension, "png");
    std::filesystem::create_directories(FieldText(record.outputFolder));
    CDlgConvert convert(PrepareJob(record, paths));
    convert.show();
    while (!convert.IsDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bool ok = Save(convert, out, QStringLiteral("convert_136_done.png"));

    ok &= RenderFailures(paths, record, folder, out);
    // Outputs written all the same, larger than the target size.
    CDlgRunFailures larger({{paths[5], "written at quality 30, 48211 bytes even at the lowest quality, over the limit of "
                                       "20000 bytes", {}, true}});
    ok &= Save(larger, out, QStringLiteral("run_larger_143.png"));

    CDlgOverwrite overwrite;
    overwrite.SetPath(FieldText(record.outputFolder) + "/holiday10.png");
    ok &= Save(overwrite, out, QStringLiteral("overwrite_137.png"));
    // Grabbed without showing: showing would start loading.
    CDlgLoadFiles loading;
    ok &= Save(loading, out, QStringLiteral("loading_138.png"));
    return ok;
}

// Files that could not be added: two given by name, the rest met in a folder, shown after "Show
// Them".
bool RenderNotAdded(const QTemporaryDir& folder, const QDir& out)
{
    const std::string drop = folder.filePath(QStringLiteral("Scans from the old album")).toStdString();
    std::filesystem::create_directories(drop);
    for (const char* name : {"notes.txt", "index.html", "broken.jpg"})
        WriteFileBytes(drop + "/" + name, "not a picture");
    const std::string given = folder.filePath(QStringLiteral("letter to the bank.pdf")).toStdString();
    WriteFileBytes(given, "%PDF");
    CDlgMain dialog;
    dialog.show();
    dialog.AddPaths({drop, given, folder.filePath(QStringLiteral("moved away.jpg")).toStdString()});
    auto* notAdded = dialog.findChild<CDlgNotAdded*>();
    if (!notAdded)
        return false;
    bool ok = Save(*notAdded, out, QStringLiteral("not_added_145.png"));
    DlgItem<QPushButton>(notAdded, IDC_NOT_ADDED_SHOW_FOLDER_FILES)->click();
    ok &= Save(*notAdded, out, QStringLiteral("not_added_145_shown.png"));
    return ok;
}

// The question before a run with a percentage factor above 10.
bool RenderScaleQuestion(const QDir& out)
{
    bool ok = false;
    WhenModalAppears<QMessageBox>([&](QMessageBox& box) {
        ok = Save(box, out, QStringLiteral("message_scale_question.png"));
        box.reject();
    });
    ProjectConfig record = DefaultProjectConfig();
    record.resizeMode = Percentage;
    record.scale = 50;
    const std::optional<ScaleQuestion> question = LargeScaleQuestion(record);
    ShowMessageBox(nullptr, QString::fromStdString(question->text), MbIcon::Question, MbButtons::YesNoCancel);
    return ok;
}

// The message a folder too long for the settings gets: one long word that must wrap in its box.
bool RenderLongMessage(const QDir& out)
{
    bool ok = false;
    WhenModalAppears<QMessageBox>([&](QMessageBox& box) {
        ok = Save(box, out, QStringLiteral("message_too_long.png"));
        box.accept();
    });
    const QString folder = QStringLiteral("/home/me/") + QString(270, QLatin1Char('f'));
    ShowMessageBox(nullptr, QString::fromUtf8(FormatWithText(kFolderTooLong, folder.toStdString())), MbIcon::Error);
    return ok;
}

bool RenderPages(const QDir& out)
{
    ProjectConfig config = DefaultProjectConfig();
    QWidget holder;
    CDlgResizePixels pixels(&holder);
    CDlgResizePercent percent(&holder);
    CDlgResizeSide side(&holder);
    pixels.ExchangeSettings(config, kRecordToControls);
    percent.ExchangeSettings(config, kRecordToControls);
    side.ExchangeSettings(config, kRecordToControls);
    bool ok = Save(pixels, out, QStringLiteral("page_134_pixels.png"));
    ok &= Save(percent, out, QStringLiteral("page_135_percent.png"));
    ok &= Save(side, out, QStringLiteral("page_142_side.png"));
    return ok;
}

// The Options dialog with the library's choices, then with every field in use and the longest
// metadata choice taken.
bool RenderOutputOptions(const QDir& out)
{
    OutputOptions defaults;
    CDlgOutputOptions first(defaults);
    bool ok = Save(first, out, QStringLiteral("output_options_144.png"));
    OutputOptions set;
    set.jpegQuality = 92;
    set.webpQuality = 80;
    set.avifQuality = 100;
    set.progressive = true;
    set.metadata = MetadataPolicy::Remove;
    set.toSrgb = true;
    set.takenName = TakenName::KeepBoth;
    set.maxBytes = 1500000;
    set.minQuality = 40;
    set.sizeMiss = SizeMiss::Fail;
    set.variants = *ParseVariants("2048x2048,suffix=_2048;1024x1024,mode=pad,format=webp,quality=70,folder=web/small");
    CDlgOutputOptions second(set);
    ok &= Save(second, out, QStringLiteral("output_options_144_set.png"));
    return ok;
}

// The Picture dialog with the defaults, then with every choice away from them and the longest
// words in the lists and fields (a text watermark), then with a logo deep in a folder.
bool RenderPictureOptions(const std::string& logo, const QDir& out)
{
    OutputOptions defaults;
    CDlgPictureOptions first(defaults);
    bool ok = Save(first, out, QStringLiteral("picture_options_146.png"));
    OutputOptions set;
    set.boxMode = BoxMode::Fill;
    set.fillAnchor = Anchor::NorthWest;
    set.padColour = "transparent";
    set.cropRatio = {16, 9, Anchor::SouthEast};
    set.cropMargins = {100, 200, 100, 200, false};
    set.rotate = 270;
    set.flip = set.flop = set.turnToBox = true;
    set.filter = ScalingFilter::Triangle;
    set.sharpen = Sharpen::Medium;
    set.watermark = {.text = "(c) 2027 The Holiday Photographers of the Coast",
                     .image = "",
                     .size = 100,
                     .opacity = 100,
                     .anchor = Anchor::NorthEast,
                     .margin = 50,
                     .colour = "#336699"};
    CDlgPictureOptions second(set);
    ok &= Save(second, out, QStringLiteral("picture_options_146_set.png"));
    OutputOptions withLogo;
    withLogo.watermark.image = logo;
    CDlgPictureOptions third(withLogo);
    ok &= Save(third, out, QStringLiteral("picture_options_146_logo.png"));
    return ok;
}

// The Presets dialog with the built-in presets and one of the user's of the longest name.
bool RenderPresets(const QDir& out)
{
    PresetStore store;
    store.Load();
    const Preset current = PresetOf({}, DefaultProjectConfig(), {});
    Preset longest = current;
    longest.name = "Holiday photos for the family album, 1600 px";
    store.Save(longest);
    CDlgPresets dialog(store, current);
    return Save(dialog, out, QStringLiteral("presets_148.png"));
}

// The Result window over the main window's second picture as the defaults convert it, fitted, at
// 1:1 and before; then at the size a 1366 x 768 screen gives it.
bool RenderResult(const std::vector<std::string>& paths, const QTemporaryDir& folder, const QDir& out)
{
    ProjectConfig record = DefaultProjectConfig();
    SetFieldText(record.outputFolder, folder.filePath(QStringLiteral("out")).toStdString());
    SetFieldText(record.outputFormat.extension, "jpg");  // as the format box sets it
    const std::atomic<bool> abandon{false};
    const std::vector<ResultPreview> preview = PreviewResults(PrepareJob(record, paths), 1, abandon);
    CDlgResult view;
    view.show();
    view.ShowResult(preview, paths[1]);
    bool ok = Save(view, out, QStringLiteral("result.png"));
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&1:1"))
            button->click();
    ok &= Save(view, out, QStringLiteral("result_1to1.png"));
    view.findChild<QCheckBox*>()->setChecked(true);
    ok &= Save(view, out, QStringLiteral("result_before.png"));
    view.resize(1366 * 4 / 5, 768 * 4 / 5);
    ok &= Save(view, out, QStringLiteral("result_1366.png"));
    // With a watermark, as the Picture dialog sets it.
    OutputOptions marked;
    marked.watermark.text = "(c) Kestrova";
    marked.watermark.size = 10;
    const std::vector<ResultPreview> withMark = PreviewResults(PrepareJob(record, paths, marked), 0, abandon);
    view.findChild<QCheckBox*>()->setChecked(false);
    view.ShowResult(withMark, paths[0]);
    ok &= Save(view, out, QStringLiteral("result_watermark.png"));
    // With variants, the last one picked: its list names each by its output.
    OutputOptions variants;
    variants.variants = *ParseVariants("2048,suffix=_2048;320x320,mode=fill,format=webp,folder=thumbs;50%,format=png");
    view.ShowResult(PreviewResults(PrepareJob(record, paths, variants), 0, abandon), paths[0]);
    view.findChild<QComboBox*>()->setCurrentIndex(1);
    view.resize(DialogUnitsToPixels(0, 0, 320, 240).size());  // as it opens
    ok &= Save(view, out, QStringLiteral("result_variants.png"));
    view.resize(1366 * 4 / 5, 768 * 4 / 5);
    ok &= Save(view, out, QStringLiteral("result_variants_1366.png"));
    return ok;
}

// What a desktop with a dark theme hands every application: light text on dark surfaces.
QPalette DarkDesktopPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window shows the stored settings: render the first-start ones, not the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication application(argc, argv);
    QApplication::setStyle(new TemplateGapStyle);  // as the program runs
    const bool dark = argc == 3 && QByteArray(argv[2]) == "--dark";
    if (argc != 2 && !dark) {
        QTextStream(stderr) << "usage: render_dialogs OUTPUT_FOLDER [--dark]\n";
        return 2;
    }
    if (dark)
        QApplication::setPalette(DarkDesktopPalette());
    PinPanelPalette();  // as the program does at start, over whatever the desktop set
    SetApplicationIdentity();
    const ImagingLibrary imaging;
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    QTemporaryDir folder;
    const std::vector<std::string> paths = MakePictures(folder);

    bool ok = RenderMain(paths, out);
    ok &= RenderMainOnASmallScreen(paths, out);
    CDlgAbout about;
    ok &= Save(about, out, QStringLiteral("about_100.png"));
    CDlgRenameFmt help;
    ok &= Save(help, out, QStringLiteral("rename_help_141.png"));
    ok &= RenderOutputOptions(out);
    ok &= RenderPictureOptions(paths[5], out);
    ok &= RenderPresets(out);
    ok &= RenderResult(paths, folder, out);
    ok &= RenderRun(paths, folder, out);
    ok &= RenderPages(out);
    ok &= RenderLongMessage(out);
    ok &= RenderNotAdded(folder, out);
    ok &= RenderScaleQuestion(out);
    ok &= DrawBackgroundArt().save(out.filePath(QStringLiteral("background_140.png")));
    ok &= ApplicationIcon().pixmap(256, 256).save(out.filePath(QStringLiteral("icon_128.png")));
    return ok ? 0 : 1;
}

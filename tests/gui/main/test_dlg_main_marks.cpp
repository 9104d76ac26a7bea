// A watermark and a target size set through the Picture and Options dialogs: Convert writes what
// the batch command writes given the same choices as its flags, and a logo that has gone since it
// was chosen stops the run before it starts.
#include "gui/main/dlg_main.h"

#include <filesystem>
#include <functional>
#include <string>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "gui/main/dlg_output_options.h"
#include "gui/main/dlg_output_options_ids.h"
#include "gui/main/dlg_picture_options.h"
#include "gui/main/dlg_picture_options_ids.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/test_images.h"

namespace {

// The pixels of rows `top` to `bottom` darker than a mid grey.
int DarkPixels(const std::string& path, int top, int bottom)
{
    const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return image.isNull() ? -1 : dark;
}

class DlgMainMarksTest : public MainDialogTest {
protected:
    DlgMainMarksTest()
    {
        // Bright and grainy: nothing dark in it, and too rich for 12 KB at the usual quality.
        RunConvertCommand({"convert", "-size", "300x200", "gradient:white-skyblue", "-seed", "7", "-attenuate", "0.3",
                           "+noise", "Gaussian", m_source});
        WriteTestImage(m_logo, 40, 20, "xc:red");
        m_dlg->AddPaths({m_source});
    }

    template <typename Dialog>
    void InDialog(int button, std::function<void(Dialog&)> act)
    {
        ThroughDialog<Dialog>(Item<QPushButton>(button), std::move(act));
    }

    // Convert into `folder`, which exists, so that nothing is asked.
    int ConvertInto(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        QLineEdit* path = Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit();
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString(folder));
        RunAnswerer answerer;
        Convert();
        return answerer.succeeded;
    }

    std::string m_source = m_dir.Path("photo.png");
    std::string m_logo = m_dir.Path("logo.png");
};

TEST_F(DlgMainMarksTest, TheDialogsChoicesWriteWhatTheCommandsFlagsWrite)
{
    const struct {
        const char* name;
        std::function<void(CDlgPictureOptions&)> picture;
        std::function<void(CDlgOutputOptions&)> options;
        QStringList flags;
    } cases[] = {
        {"text",
         [](CDlgPictureOptions& d) {
             DlgItem<QRadioButton>(&d, IDC_PICTURE_MARK_TEXT)->click();
             TypeIntoItem(d, IDC_PICTURE_MARK_WORDS, QStringLiteral("Kestrova 100%"));
             TypeIntoItem(d, IDC_PICTURE_MARK_COLOUR, QStringLiteral("black"));
             TypeIntoItem(d, IDC_PICTURE_MARK_SIZE, QStringLiteral("30"));
             TypeIntoItem(d, IDC_PICTURE_MARK_OPACITY, QStringLiteral("100"));
             DlgItem<QComboBox>(&d, IDC_PICTURE_MARK_ANCHOR)->setCurrentText(QStringLiteral("centre"));
         },
         [](CDlgOutputOptions&) {},
         {"--watermark-text", "Kestrova 100%", "--watermark-colour", "black", "--watermark-size", "30",
          "--watermark-opacity", "100", "--watermark-at", "centre"}},
        {"logo within 12K",
         [this](CDlgPictureOptions& d) {
             DlgItem<QRadioButton>(&d, IDC_PICTURE_MARK_IMAGE)->click();
             TypeIntoItem(d, IDC_PICTURE_MARK_FILE, QString::fromStdString(m_logo));
             TypeIntoItem(d, IDC_PICTURE_MARK_SIZE, QStringLiteral("20"));
             DlgItem<QComboBox>(&d, IDC_PICTURE_MARK_ANCHOR)->setCurrentText(QStringLiteral("north-west"));
             TypeIntoItem(d, IDC_PICTURE_MARK_MARGIN, QStringLiteral("0"));
         },
         [](CDlgOutputOptions& d) {
             TypeIntoItem(d, IDC_OPTIONS_MAX_BYTES, QStringLiteral("12K"));
             TypeIntoItem(d, IDC_OPTIONS_MIN_QUALITY, QStringLiteral("20"));
         },
         {"--watermark-image", QString::fromStdString(m_logo), "--watermark-size", "20", "--watermark-opacity", "100",
          "--watermark-at", "north-west", "--watermark-margin", "0", "--max-bytes", "12K", "--min-quality", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InDialog<CDlgPictureOptions>(IDC_PICTURE_OPTIONS, c.picture);
        InDialog<CDlgOutputOptions>(IDC_OUTPUT_OPTIONS, c.options);
        const std::string window = m_dir.Path(std::string("window ") + c.name);
        ASSERT_EQ(ConvertInto(window), 1);
        EXPECT_TRUE(m_messages.shown.empty());

        const std::string command = m_dir.Path(std::string("command ") + c.name);
        QProcess batch;
        batch.start(QStringLiteral(KESTROVA_BATCH_PATH),
                    QStringList{"--defaults", "-o", QString::fromStdString(command), "--format", "jpg", "--quiet"}
                        << c.flags << QString::fromStdString(m_source));
        ASSERT_TRUE(batch.waitForFinished(-1));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        const std::string written = ReadFileBytes(window + "/photo.jpg");
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(written == ReadFileBytes(command + "/photo.jpg"));
    }
    // The marks are there: black words across the middle, the red logo in the top left corner;
    // and the second output kept within its size.
    EXPECT_GT(DarkPixels(m_dir.Path("window text/photo.jpg"), 60, 140), 300);
    EXPECT_EQ(DarkPixels(m_dir.Path("window text/photo.jpg"), 0, 40), 0);
    EXPECT_EQ(DarkPixels(m_source, 0, 200), 0);
    const Rgb corner = PixelAt(m_dir.Path("window logo within 12K/photo.jpg"), 10, 5);
    EXPECT_GT(corner.red, 200) << corner;
    EXPECT_LT(corner.green + corner.blue, 2 * 60) << corner;
    EXPECT_LE(std::filesystem::file_size(m_dir.Path("window logo within 12K/photo.jpg")), 12000u);
    EXPECT_GT(std::filesystem::file_size(m_dir.Path("window text/photo.jpg")), 12000u);
}

// The logo chosen in the Picture dialog has gone by Convert: the run does not start, the message
// says why, and the focus is on the button that opens the dialog to mend it.
TEST_F(DlgMainMarksTest, ALogoThatHasGoneStopsTheRunBeforeItStarts)
{
    InDialog<CDlgPictureOptions>(IDC_PICTURE_OPTIONS, [this](CDlgPictureOptions& d) {
        DlgItem<QRadioButton>(&d, IDC_PICTURE_MARK_IMAGE)->click();
        TypeIntoItem(d, IDC_PICTURE_MARK_FILE, QString::fromStdString(m_logo));
    });
    ASSERT_EQ(ProjectStore::Instance().GetCurrentOptions()->watermark.image, m_logo);
    std::filesystem::remove(m_logo);
    EXPECT_EQ(ConvertInto(m_dir.Path("out")), -1);  // no run
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text.toStdString(),
              "Watermark image \"" + m_logo + "\" cannot be read (No such file or directory).");
    EXPECT_EQ(m_messages.shown[0].icon, MbIcon::Error);
    EXPECT_EQ(m_dlg->focusWidget(), Item(IDC_PICTURE_OPTIONS));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path("out")));
}

}  // namespace

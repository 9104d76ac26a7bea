// The Result window: what it shows of the selected file is what Convert then writes, and it follows
// the options as they change.
#include "gui/main/dlg_result.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/decoding/file_preview.h"
#include "support/main_dialog_test.h"
#include "support/run_answerer.h"
#include "support/test_images.h"

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QImage Decoded(const std::string& path, int width, int height)
{
    const auto picture = PreviewOfFile(path, RectI{0, 0, width, height});
    if (!std::holds_alternative<PreviewPicture>(picture))
        return {};
    const PreviewBitmap& bitmap = std::get<PreviewPicture>(picture).bitmap;
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height, bitmap.width * 4,
                  QImage::Format_RGB32)
        .copy();
}

class DlgResultTest : public MainDialogTest {
protected:
    // Waits, the events running, until the window has asked for a preview after its `waits`th
    // and shows it.
    static bool WaitForResult(const CDlgResult& view, int waits)
    {
        const auto shown = [&] { return view.Waits() > waits && !view.Waiting(); };
        for (int i = 0; i < 6000 && !shown(); ++i)
            QTest::qWait(10);
        return shown();
    }

    struct Case {
        const char* name;
        void (*change)(OutputOptions&);
        const char* format;  // the format box's row
        const char* output;
    };
};

TEST_F(DlgResultTest, ShowsThePixelsAndBytesConvertWrites)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 900, 500));
    m_dlg->AddPaths({m_dir.Path("a.png")});
    auto* folder = Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit();
    folder->selectAll();
    QTest::keyClicks(folder, QString::fromStdString(m_dir.Path("out")));
    std::filesystem::create_directory(m_dir.Path("out"));
    OutputOptions& options = *ProjectStore::Instance().GetCurrentOptions();

    QTest::mouseClick(Item<QPushButton>(IDC_RESULT), Qt::LeftButton);
    const Case cases[] = {
        {"jpeg", [](OutputOptions& o) { o.jpegQuality = 60; }, "JPEG", "a.jpg"},
        {"webp", [](OutputOptions& o) { o.webpQuality = 50; }, "WebP", "a.webp"},
        {"crop", [](OutputOptions& o) { o.cropMargins = {50, 100, 0, 20, false}; }, "JPEG", "a.jpg"},
        {"crop and watermark",
         [](OutputOptions& o) {
             o.watermark.text = "Kestrova";
             o.watermark.size = 12;
         },
         "JPEG", "a.jpg"},
    };
    auto* format = Item<QComboBox>(IDC_FORMAT);
    QImage before;  // each case changes what the view shows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgResult* view = m_dlg->findChild<CDlgResult*>();
        ASSERT_NE(view, nullptr);
        const int waits = view->Waits();
        // As the Options and Picture dialogs change them, and the format box: the view follows.
        c.change(options);
        format->setCurrentIndex(format->findText(QString::fromLatin1(c.format), Qt::MatchStartsWith));
        ASSERT_TRUE(WaitForResult(*view, waits)) << view->InfoText().toStdString();
        EXPECT_TRUE(view->InfoText().startsWith(QString::fromLatin1(c.output) + u':')) << view->InfoText().toStdString();
        const QImage shown = view->Shown();
        EXPECT_NE(shown, before);
        before = shown;
        const QString info = view->InfoText();
        EXPECT_TRUE(info.endsWith("a new file")) << info.toStdString();
        {
            RunAnswerer answerer;
            Convert();
            EXPECT_EQ(answerer.succeeded, 1);
        }
        const std::string written = m_dir.Path("out/") + c.output;
        const QImage decoded = Decoded(written, shown.width(), shown.height());
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, decoded);
        const QString size = QStringLiteral(" %1 x %2 pixels, %3 bytes, ")
                                 .arg(decoded.width())
                                 .arg(decoded.height())
                                 .arg(QLocale().toString(qlonglong(Bytes(written).size())));
        EXPECT_TRUE(info.contains(size)) << info.toStdString() << " / " << size.toStdString();
        std::filesystem::remove(written);
    }
}

}  // namespace

// The Result window: what it shows of the selected file is what Convert then writes, and it follows
// the options as they change.
#include "gui/main/dlg_result.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/decoding/file_preview.h"
#include "core/record/variant.h"
#include "gui/main/dlg_picture_options.h"
#include "gui/main/dlg_picture_options_ids.h"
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

// The pixels of `image` within `area` that are `colour`, give or take what JPEG makes of it.
int PixelsOf(const QImage& image, QRgb colour, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
                         std::abs(qBlue(pixel) - qBlue(colour)) <
                     90;
        }
    return count;
}

class DlgResultTest : public MainDialogTest {
protected:
    // `picture` in the window's list, converted into out/ as typed into the folder box.
    void AddWithOutputFolder(const std::string& picture)
    {
        m_dlg->AddPaths({picture});
        auto* folder = Item<QComboBox>(IDC_OUTPUT_PATH)->lineEdit();
        folder->selectAll();
        QTest::keyClicks(folder, QString::fromStdString(m_dir.Path("out")));
        std::filesystem::create_directory(m_dir.Path("out"));
    }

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
    AddWithOutputFolder(m_dir.Path("a.png"));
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

// With variants the window's list names each by its output; picking one by the keyboard shows
// that variant's pixels, pixel size, bytes and name state, as Convert then writes it, without a
// new conversion.
TEST_F(DlgResultTest, ThePickedVariantIsTheOneShown)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 900, 500));
    AddWithOutputFolder(m_dir.Path("a.png"));
    QTest::mouseClick(Item<QPushButton>(IDC_RESULT), Qt::LeftButton);
    CDlgResult* view = m_dlg->findChild<CDlgResult*>();
    ASSERT_NE(view, nullptr);
    auto* list = view->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitForResult(*view, 0));
    EXPECT_FALSE(list->isVisible());  // no variants, no list

    const int waits = view->Waits();
    ProjectStore::Instance().GetCurrentOptions()->variants =
        *ParseVariants("300,suffix=_300;120x120,mode=fill,format=webp,folder=thumbs;50%,format=png");
    ASSERT_TRUE(WaitForResult(*view, waits)) << view->InfoText().toStdString();
    ASSERT_TRUE(list->isVisible());
    const QStringList names = {"a_300.jpg", "thumbs/a.webp", "a.png"};
    ASSERT_EQ(list->count(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(list->itemText(i), names[i]);
    // Each picked by the keyboard, and what it shows kept, before Convert writes anything the
    // window could follow.
    const int asked = view->Waits();
    std::vector<std::pair<QImage, QString>> picked;
    view->findChild<QCheckBox*>()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);  // the next stop after Before
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex(), i);
        picked.emplace_back(view->Shown(), view->InfoText());
    }
    EXPECT_EQ(view->Waits(), asked);  // picking asked for no conversion
    {
        RunAnswerer answerer;
        Convert();
        EXPECT_EQ(answerer.succeeded, 1);
    }
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const auto& [shown, info] = picked[std::size_t(i)];
        if (i > 0) {
            EXPECT_NE(shown, picked[std::size_t(i) - 1].first);
        }
        const std::string written = m_dir.Path("out/") + names[i].toStdString();
        const QImage decoded = Decoded(written, shown.width(), shown.height());
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, decoded);
        EXPECT_TRUE(info.startsWith(QString::fromStdString(std::filesystem::path(written).filename().string()) + u':'))
            << info.toStdString();
        const QString size = QStringLiteral(" %1 x %2 pixels, %3 bytes, a new file")
                                 .arg(decoded.width())
                                 .arg(decoded.height())
                                 .arg(QLocale().toString(qlonglong(Bytes(written).size())));
        EXPECT_TRUE(info.endsWith(size)) << info.toStdString() << " / " << size.toStdString();
    }
    // Convert changed the histories, which the window follows: its preview of them ends here, not
    // abandoned under the next test.
    EXPECT_TRUE(WaitForResult(*view, view->Waits() - 1)) << view->InfoText().toStdString();
}

// A pattern with a capture time token typed in the window: the view names the file looked at
// after its own time (its file's, without EXIF), as Convert then does.
TEST_F(DlgResultTest, NamesTheFileAfterItsCaptureTime)
{
    const std::string photo = m_dir.Path("a.png");
    ASSERT_TRUE(WriteTestImage(photo, 90, 50));
    const timespec times[2] = {{1623758400, 0}, {1623758400, 0}};  // 15 June 2021 in every time zone
    ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);
    m_dlg->AddPaths({photo});
    QTest::mouseClick(Item<QCheckBox>(IDC_RENAME_CHECK), Qt::LeftButton, {}, QPoint(5, 5));
    auto* pattern = Item<QComboBox>(IDC_RENAME)->lineEdit();
    pattern->selectAll();
    QTest::keyClicks(pattern, QStringLiteral("$CY-$CM_*"));
    QTest::mouseClick(Item<QPushButton>(IDC_RESULT), Qt::LeftButton);
    CDlgResult* view = m_dlg->findChild<CDlgResult*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(*view, 0)) << view->InfoText().toStdString();
    EXPECT_TRUE(view->InfoText().startsWith(QStringLiteral("2021-06_a.jpg:"))) << view->InfoText().toStdString();
}

// A watermark chosen in the Picture dialog while the Result window is open: the window shows it,
// as Convert then writes it.
TEST_F(DlgResultTest, ShowsTheWatermarkChosenInThePictureDialog)
{
    ASSERT_TRUE(WriteTestImage(m_dir.Path("a.png"), 600, 400, "xc:ivory"));
    const std::string logo = m_dir.Path("logo.png");
    ASSERT_TRUE(WriteTestImage(logo, 40, 20, "xc:lime"));
    AddWithOutputFolder(m_dir.Path("a.png"));
    QTest::mouseClick(Item<QPushButton>(IDC_RESULT), Qt::LeftButton);
    CDlgResult* view = m_dlg->findChild<CDlgResult*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(*view, 0));
    const QImage plain = view->Shown();
    const struct {
        const char* name;
        std::function<void(CDlgPictureOptions&)> choose;
        QRect mark;  // where the mark is, in the 600 x 400 output
        QRgb colour;
    } cases[] = {
        {"logo",
         [&logo](CDlgPictureOptions& d) {
             DlgItem<QRadioButton>(&d, IDC_PICTURE_MARK_IMAGE)->click();
             TypeIntoItem(d, IDC_PICTURE_MARK_FILE, QString::fromStdString(logo));
             TypeIntoItem(d, IDC_PICTURE_MARK_SIZE, QStringLiteral("20"));
             TypeIntoItem(d, IDC_PICTURE_MARK_OPACITY, QStringLiteral("100"));
             TypeIntoItem(d, IDC_PICTURE_MARK_MARGIN, QStringLiteral("0"));
             DlgItem<QComboBox>(&d, IDC_PICTURE_MARK_ANCHOR)->setCurrentText(QStringLiteral("north-west"));
         },
         QRect(0, 0, 80, 40), qRgb(0, 255, 0)},
        {"text",
         [](CDlgPictureOptions& d) {
             DlgItem<QRadioButton>(&d, IDC_PICTURE_MARK_TEXT)->click();
             TypeIntoItem(d, IDC_PICTURE_MARK_WORDS, QStringLiteral("HH"));
             TypeIntoItem(d, IDC_PICTURE_MARK_COLOUR, QStringLiteral("#0000ff"));
             TypeIntoItem(d, IDC_PICTURE_MARK_SIZE, QStringLiteral("40"));
             DlgItem<QComboBox>(&d, IDC_PICTURE_MARK_ANCHOR)->setCurrentText(QStringLiteral("centre"));
         },
         QRect(150, 100, 300, 200), qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThroughDialog<CDlgPictureOptions>(Item<QPushButton>(IDC_PICTURE_OPTIONS), c.choose);
        // The Convert before may have changed the histories, which the window also follows: waited
        // for is the preview that has the mark, whichever request it came from.
        const auto showsMark = [&] {
            return !view->Waiting() && PixelsOf(view->Shown(), c.colour, view->Shown().rect()) > 0;
        };
        for (int i = 0; i < 6000 && !showsMark(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(showsMark()) << view->InfoText().toStdString();
        const QImage shown = view->Shown();
        ASSERT_EQ(shown.size(), plain.size());
        EXPECT_NE(shown, plain);
        // The mark's colour, at its full opacity, inside the place it was put and nowhere else.
        EXPECT_GT(PixelsOf(shown, c.colour, c.mark), c.mark.width() * c.mark.height() / 10);
        EXPECT_EQ(PixelsOf(shown, c.colour, shown.rect()), PixelsOf(shown, c.colour, c.mark));
        EXPECT_EQ(PixelsOf(plain, c.colour, plain.rect()), 0);
        {
            RunAnswerer answerer;
            Convert();
            EXPECT_EQ(answerer.succeeded, 1);
        }
        EXPECT_EQ(shown, Decoded(m_dir.Path("out/a.jpg"), shown.width(), shown.height()));
        std::filesystem::remove(m_dir.Path("out/a.jpg"));
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

}  // namespace

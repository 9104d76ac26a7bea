#include "gui/controls/wnd_img_preview.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "core/imaging/imaging_bridge.h"
#include "support/claimed_png.h"
#include "support/flat_jpeg.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace {

// The pane as the main dialog lays it out: 102 x 76 pixels, 100 x 74 inside the frame.
constexpr int kPaneWidth = 102;
constexpr int kPaneHeight = 76;
constexpr QRgb kFrame = 0xFF999999;
constexpr QRgb kGray = 0xFFBDBDBD;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
// How long a decode may take on a loaded machine before the wait counts as failed; no result
// depends on how fast it comes.
constexpr int kPatienceMs = 120'000;

bool Near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class ImgPreviewTest : public ::testing::Test {
protected:
    ImgPreviewTest() { pane.resize(kPaneWidth, kPaneHeight); }

    QImage Shot() { return pane.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Lets the pane's decodes come in until none is under way, calling `look` after each round
    // of events: whatever the pane showed on the way can be checked.
    void Settle(const std::function<void()>& look = [] {})
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                look();
                return !pane.IsDecoding();
            },
            kPatienceMs));
        look();
    }

    void ShowAndSettle(const std::string& path)
    {
        pane.ShowImageFile(path);
        Settle();
    }

    std::string Image(const std::string& name, int width, int height, const std::string& canvas)
    {
        const std::string path = dir.Path(name);
        EXPECT_TRUE(WriteTestImage(path, width, height, canvas)) << name;
        return path;
    }

    // Every pixel of the pane: the frame, the picture inside `picture` in `colour`, gray elsewhere.
    void ExpectPane(const QRect& picture, QRgb colour)
    {
        const QImage shot = Shot();
        ASSERT_EQ(shot.size(), pane.size());
        int wrong = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const bool frame = x == 0 || y == 0 || x == shot.width() - 1 || y == shot.height() - 1;
                const QRgb expected = frame ? kFrame : picture.contains(x, y) ? colour : kGray;
                const QRgb actual = shot.pixel(x, y);
                if (!Near(actual, expected) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    TempDir dir;
    CWndImgPreview pane;
};

TEST_F(ImgPreviewTest, EmptyPaneIsFrameAndGray)
{
    ExpectPane(QRect(), kGray);
}

// Pictures are reduced to fit (never enlarged) and centred; halves are dropped.
TEST_F(ImgPreviewTest, PicturesAreFittedAndCentred)
{
    struct Case {
        const char* name;
        int width, height;
        QRect shown;
    };
    const Case cases[] = {
        {"small.png", 40, 20, QRect(31, 28, 40, 20)},        // not enlarged, centred
        {"exact.png", 100, 74, QRect(1, 1, 100, 74)},        // s = 1: fills from the top-left
        {"wide.png", 1000, 50, QRect(1, 35, 100, 5)},        // full width, centred vertically
        {"tall.png", 30, 300, QRect(47, 1, 7, 74)},          // full height, centred across
        {"photo.jpg", 1600, 1200, QRect(1, 1, 99, 74)},      // 4:3 against a 100:74 inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowAndSettle(Image(c.name, c.width, c.height, "xc:red"));
        ExpectPane(c.shown, kRed);
    }
}

TEST_F(ImgPreviewTest, TransparencyShowsThePanelGray)
{
    ShowAndSettle(Image("clear.png", 40, 40, "xc:none"));
    ExpectPane(QRect(), kGray);

    // Transparent at the top, opaque blue at the bottom.
    ShowAndSettle(Image("fade.png", 40, 40, "gradient:none-blue"));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixel(31, 18), kGray);
    EXPECT_EQ(shot.pixel(70, 18), kGray);
    EXPECT_TRUE(Near(shot.pixel(50, 57), kBlue, 8)) << std::hex << shot.pixel(50, 57);
}

TEST_F(ImgPreviewTest, MultiFrameFileShowsItsFirstFrame)
{
    const std::string path = dir.Path("frames.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "20x10", "xc:red", "xc:blue", path}));
    ShowAndSettle(path);
    ExpectPane(QRect(41, 33, 20, 10), kRed);
}

// Letter case is part of a name here: A.png and a.png are two files with two pictures.
TEST_F(ImgPreviewTest, NamesDifferingInLetterCaseAreTwoFiles)
{
    const std::string upper = Image("A.png", 40, 20, "xc:red");
    const std::string lower = Image("a.png", 40, 20, "xc:blue");
    for (const auto& [path, colour] : {std::pair{upper, kRed}, std::pair{lower, kBlue}, std::pair{upper, kRed}}) {
        SCOPED_TRACE(path);
        ShowAndSettle(path);
        ExpectPane(QRect(31, 28, 40, 20), colour);
    }
}

// A file without a picture empties the pane, which says why in words (dark text on the gray)
// instead of showing the file selected before; the cursor is restored and nothing is remembered:
// once the file is good it shows.
TEST_F(ImgPreviewTest, FileWithoutPictureClearsThePaneAndSaysSo)
{
    ShowAndSettle(Image("good.png", 40, 20, "xc:red"));
    const std::string good = ReadFileBytes(dir.Path("good.png"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("text.png"), "this is not an image"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("truncated.png"), good.substr(0, 40)));
    ASSERT_TRUE(WriteFileBytes(dir.Path("empty.jpg"), ""));
    ASSERT_TRUE(WriteClaimedPng(dir.Path("bomb.png"), 15000, 15000));
    ASSERT_TRUE(WriteClaimedPng(dir.Path("damaged.png"), 60, 40));
    QImage unreadable;
    for (const char* name : {"text.png", "truncated.png", "empty.jpg", "damaged.png", "missing.png", "bomb.png"}) {
        SCOPED_TRACE(name);
        ShowAndSettle(dir.Path(name));
        const QImage shot = Shot();
        int text = 0;
        for (int y = 1; y < kPaneHeight - 1; ++y) {
            for (int x = 1; x < kPaneWidth - 1; ++x) {
                EXPECT_FALSE(Near(shot.pixel(x, y), kRed, 60)) << x << "," << y;
                text += qGray(shot.pixel(x, y)) < 100;
            }
        }
        EXPECT_GT(text, 20);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(pane.cursor().shape(), Qt::ArrowCursor);
        if (unreadable.isNull())
            unreadable = shot;
    }
    EXPECT_NE(Shot(), unreadable) << "a picture too large says so in other words";
    ASSERT_TRUE(WriteTestImage(dir.Path("truncated.png"), 20, 20, "xc:blue"));
    ShowAndSettle(dir.Path("truncated.png"));
    ExpectPane(QRect(41, 28, 20, 20), kBlue);
}

// A picture over the decoding budget shows through the JPEG decoder's reduced read.
TEST_F(ImgPreviewTest, HugeJpegShows)
{
    ASSERT_TRUE(WriteFlatJpeg(dir.Path("huge.jpg"), 12000, 9000));
    ShowAndSettle(dir.Path("huge.jpg"));
    ExpectPane(QRect(1, 1, 99, 74), qRgb(128, 128, 128));
}

TEST_F(ImgPreviewTest, EmptyPathChangesNothing)
{
    ShowAndSettle(Image("good.png", 40, 20, "xc:red"));
    pane.ShowImageFile("");
    EXPECT_FALSE(pane.IsDecoding());
    ExpectPane(QRect(31, 28, 40, 20), kRed);
}

// Clearing forgets only what is shown; showing the unchanged file again needs no decoding, so
// bytes the decoder would refuse are never looked at while size and time stay the same, and the
// picture is there as soon as it is asked for.
TEST_F(ImgPreviewTest, ClearEmptiesThePaneButKeepsTheCache)
{
    const std::string path = Image("good.png", 40, 20, "xc:red");
    ShowAndSettle(path);
    pane.ClearImage();
    ExpectPane(QRect(), kGray);
    const auto when = std::filesystem::last_write_time(path);
    ASSERT_TRUE(WriteFileBytes(path, std::string(ReadFileBytes(path).size(), 'x')));
    std::filesystem::last_write_time(path, when);
    pane.ShowImageFile(path);
    EXPECT_FALSE(pane.IsDecoding());
    ExpectPane(QRect(31, 28, 40, 20), kRed);
}

// An edited file is read again, whether its size or only its time changed (a PPM's size is its
// pixel count, so the last edit keeps the size).
TEST_F(ImgPreviewTest, EditedFileIsReadAgain)
{
    const std::string path = Image("photo.ppm", 40, 20, "xc:red");
    ShowAndSettle(path);
    ASSERT_TRUE(WriteTestImage(path, 20, 20, "xc:blue"));
    ShowAndSettle(path);
    ExpectPane(QRect(41, 28, 20, 20), kBlue);

    const auto size = std::filesystem::file_size(path);
    const auto when = std::filesystem::last_write_time(path);
    ASSERT_TRUE(WriteTestImage(path, 20, 20, "xc:red"));
    ASSERT_EQ(std::filesystem::file_size(path), size);
    std::filesystem::last_write_time(path, when + std::chrono::seconds(1));
    ShowAndSettle(path);
    ExpectPane(QRect(41, 28, 20, 20), kRed);
}

// The call returns with the decode under way and the pane as it was; the picture comes through
// the event loop.
TEST_F(ImgPreviewTest, PictureIsMadeWhileTheWindowGoesOn)
{
    ShowAndSettle(Image("blue.png", 40, 20, "xc:blue"));
    pane.ShowImageFile(Image("red.png", 20, 20, "xc:red"));
    EXPECT_TRUE(pane.IsDecoding());
    EXPECT_EQ(pane.cursor().shape(), Qt::BusyCursor);
    ExpectPane(QRect(31, 28, 40, 20), kBlue);

    Settle();
    ExpectPane(QRect(41, 28, 20, 20), kRed);
    EXPECT_EQ(pane.cursor().shape(), Qt::ArrowCursor);
}

// A picture whose request was overtaken while it was made never shows, not even for a moment: the
// pane shows what the latest request asks for. Before, the pane showed blue and had green too.
TEST_F(ImgPreviewTest, OvertakenPictureNeverShows)
{
    const std::string green = Image("green.png", 20, 20, "xc:green1");
    const std::string blue = Image("blue.png", 40, 20, "xc:blue");
    const std::string later = Image("later.png", 60, 30, "xc:green1");
    const std::string missing = dir.Path("missing.png");
    struct Case {
        const char* meanwhile;
        std::function<void()> ask;
        QRect shown;
        QRgb colour;
    };
    const Case cases[] = {
        {"no file", [&] { pane.ClearImage(); }, QRect(), kGray},
        {"several files", [&] { pane.KeepImage(); }, QRect(31, 28, 40, 20), kBlue},
        {"a file already made", [&] { pane.ShowImageFile(green); }, QRect(41, 28, 20, 20), kGreen},
        {"a file still to make", [&] { pane.ShowImageFile(later); }, QRect(21, 23, 60, 30), kGreen},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        ShowAndSettle(green);
        ShowAndSettle(blue);
        pane.ShowImageFile(Image("red" + std::to_string(round++) + ".png", 40, 20, "xc:red"));
        ASSERT_TRUE(pane.IsDecoding());
        c.ask();
        int redShots = 0;
        Settle([&] { redShots += Shot().pixel(50, 37) == kRed; });
        EXPECT_EQ(redShots, 0);
        ExpectPane(c.shown, c.colour);
        EXPECT_EQ(pane.cursor().shape(), Qt::ArrowCursor);
    }
}

// A pane resized while its picture is made shows it made again for the new size.
TEST_F(ImgPreviewTest, PaneResizedMeanwhileGetsAPictureOfItsNewSize)
{
    pane.ShowImageFile(Image("red.png", 40, 20, "xc:red"));
    ASSERT_TRUE(pane.IsDecoding());
    pane.resize(82, 56);
    Settle();
    ExpectPane(QRect(21, 18, 40, 20), kRed);
}

// A pane that goes while a picture is being made waits for that decode and drops its result;
// the decoder it used is fit for the next pane.
TEST_F(ImgPreviewTest, PaneGoingAwayDuringADecode)
{
    ASSERT_TRUE(WriteFlatJpeg(dir.Path("huge.jpg"), 12000, 9000));
    auto going = std::make_unique<CWndImgPreview>();
    going->resize(kPaneWidth, kPaneHeight);
    going->ShowImageFile(dir.Path("huge.jpg"));
    ASSERT_TRUE(going->IsDecoding());
    going.reset();
    QCoreApplication::processEvents();

    ShowAndSettle(dir.Path("huge.jpg"));
    ExpectPane(QRect(1, 1, 99, 74), qRgb(128, 128, 128));
}

}  // namespace

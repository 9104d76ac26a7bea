// The preview pane on a screen of twice the pixel density. The whole binary runs at that scale:
// the variable is set before the test main makes the application.
#include "gui/controls/wnd_img_preview.h"

#include <QByteArray>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

const bool kDoubleScale = qputenv("QT_SCALE_FACTOR", "2");

// A gray picture of `width` x `height` in one-pixel columns, black and white by turns.
std::string StripesPgm(int width, int height)
{
    std::string row;
    for (int x = 0; x < width; ++x)
        row += x % 2 ? '\xFF' : '\x00';
    std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y)
        pgm += row;
    return pgm;
}

// The pane is 102 x 76 logical pixels, 200 x 148 device pixels inside its frame: a picture of
// exactly that size is drawn pixel for pixel. Drawn at 1x and scaled up, its stripes would blur
// to gray.
TEST(ImgPreviewHiDpiTest, PictureIsMadeAtTheDevicePixelRatio)
{
    ASSERT_TRUE(kDoubleScale);
    TempDir dir;
    CWndImgPreview pane;
    pane.resize(102, 76);
    ASSERT_EQ(pane.devicePixelRatioF(), 2.0);
    ASSERT_TRUE(WriteFileBytes(dir.Path("stripes.pgm"), StripesPgm(200, 148)));
    pane.ShowImageFile(dir.Path("stripes.pgm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.IsDecoding(); }, 120'000));

    const QImage shot = pane.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(204, 152));
    for (const int y : {2, 75, 149}) {
        for (int x = 2; x < 202; ++x) {
            const int expected = (x - 2) % 2 ? 255 : 0;
            ASSERT_NEAR(qGray(shot.pixel(x, y)), expected, 8) << x << "," << y;
        }
    }
}

}  // namespace

// What a resize would make of a picture, judged against the limits before anything is decoded.
#include "core/decoding/picture_limits.h"

#include <gtest/gtest.h>

#include "core/failures/failure_text.h"

namespace {

ImageHeader HeaderOf(int width, int height)
{
    ImageHeader header;
    header.width = width;
    header.height = height;
    header.format = "PNG";
    header.frames = 1;
    return header;
}

ProjectConfig Scaled(float scale)
{
    ProjectConfig record = DefaultProjectConfig();
    record.resizeMode = Percentage;
    record.scale = scale;
    return record;
}

// Sizes are those of the picture as the convert command would make it: upright, page by page for
// pages of unequal size, within what the writer holds; a size the resize leaves alone is the
// source's, not the result's.
TEST(ResultLimitFailure, NamesTheFirstSizeOverALimitAndTheLimit)
{
    const PictureLimits limits{.width = 300, .height = 300, .area = 50000};
    ImageHeader turned = HeaderOf(40, 20);
    turned.orientation = 6;
    ImageHeader pages = HeaderOf(10, 10);
    pages.frames = 2;
    pages.pageSizes = {{10, 10}, {40, 20}};
    ProjectConfig resizeOff = Scaled(10);
    resizeOff.resize = 0;
    ProjectConfig boxOf400 = DefaultProjectConfig();
    boxOf400.newWidth = 400;
    boxOf400.newHeight = 10;
    ProjectConfig boxOf200 = boxOf400;
    boxOf200.newWidth = 200;
    boxOf200.newHeight = 200;
    OutputOptions padded;
    padded.boxMode = BoxMode::Pad;
    OutputOptions filled;
    filled.boxMode = BoxMode::Fill;
    const struct {
        const char* name;
        ImageHeader header;
        ProjectConfig record;
        const char* output;
        const char* text;  // empty: within the limits
        OutputOptions options{};
    } cases[] = {
        {"wide", HeaderOf(40, 20), Scaled(10), "/o/a.png", "the resized picture would be 400 px wide, over the allowed 300 px"},
        {"high", HeaderOf(20, 40), Scaled(10), "/o/a.png", "the resized picture would be 400 px high, over the allowed 300 px"},
        {"area", HeaderOf(25, 25), Scaled(10), "/o/a.png", "the resized picture would have 62500 pixels, over the allowed 50000"},
        {"turned upright first", turned, Scaled(10), "/o/a.png", "the resized picture would be 400 px high, over the allowed 300 px"},
        {"the larger page", pages, Scaled(10), "/o/a.tif", "the resized picture would be 400 px wide, over the allowed 300 px"},
        {"an icon holds 256 px", HeaderOf(40, 20), Scaled(10), "/o/a.ico", ""},
        {"within", HeaderOf(25, 20), Scaled(10), "/o/a.png", ""},
        {"not resized", HeaderOf(400, 20), resizeOff, "/o/a.png", ""},
        {"padded to the box", HeaderOf(40, 20), boxOf400, "/o/a.png", "the resized picture would be 400 px wide, over the allowed 300 px",
         padded},
        {"filled within the box", HeaderOf(4000, 200), boxOf200, "/o/a.png", "", filled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure failure = ResultLimitFailure(c.header, c.record, c.options, c.output, limits);
        EXPECT_EQ(FailureText(failure), c.text);
        EXPECT_EQ(failure.kind, *c.text ? FailureKind::ResultTooLarge : FailureKind::None);
    }
}

}  // namespace

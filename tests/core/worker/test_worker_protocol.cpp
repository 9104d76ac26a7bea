/*
 * Messages between the program and a worker are checked here as plain bytes, without a worker
 * process: a request or reply is filled in, encoded, decoded and compared with what went in.
 * Decoding gives an optional, empty for bytes it refuses, so each round trip asserts that there is
 * a result before reading it. The first two tests send requests and replies that must survive the
 * trip. The last one cuts, lengthens or contradicts replies and expects every one to be refused.
 */
#include "core/worker/worker_protocol.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// The pixel count is given apart from the size, so one helper makes both a picture that agrees
// with itself (3 x 2 with 6 pixels) and one that does not (3 x 2 with 5).
WorkerReply PictureReply(int width, int height, std::size_t pixels)
{
    WorkerReply reply;
    reply.kind = ReplyKind::Preview;
    PreviewPicture picture;
    picture.bitmap.width = width;
    picture.bitmap.height = height;
    picture.bitmap.pixels.assign(pixels, 0xFF102030u);
    picture.placement = {1, 2, 3, 4};
    reply.preview = picture;
    return reply;
}

// Only the fields set and compared here are covered: one added to the request needs a line in both
// places, or its loss on the way goes unnoticed.
TEST(WorkerProtocolTest, RequestsArriveAsSent)
{
    WorkerRequest convert;
    convert.kind = RequestKind::Convert;
    // The byte 0xff never occurs in UTF-8: a path has to travel as raw bytes, not as checked or
    // converted text.
    convert.path = "/photos/\xff name.jpg";
    convert.cpuSeconds = 7;
    // Two frames go with two page sizes, the first being the image's own size; header replies
    // whose page sizes do not fit their pages are refused further down.
    convert.header = {4000, 3000, "TIFF", 2, 6, true, true, true, {{4000, 3000}, {30, 20}},
                      CopyrightNotice{"(c) A", "(c) B", "(c) C"}, "2023:07:14 18:03:09"};
    convert.stagedName = "/out/.kestrova-part-x/a.png";
    convert.outputPath = "/out/a.png";
    convert.record = DefaultProjectConfig();
    SetFieldText(convert.record.renamePattern, "pic-###");
    convert.record.scale = 0.25f;
    convert.libraryThreads = 3;
    convert.options.format = "avif";
    convert.options.avifQuality = 40;
    convert.options.metadata = MetadataPolicy::Remove;
    // The result is dereferenced at once, so the text must be one that ParseVariants accepts.
    convert.options.variants = *ParseVariants("1024,suffix=_1024;256,folder=thumbs");
    convert.moreOutputs = {{"/out/.kestrova-part-y/result.png", "/out/thumbs/a.png"}};
    const std::optional<WorkerRequest> back = DecodeRequest(EncodeRequest(convert));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, RequestKind::Convert);
    EXPECT_EQ(back->path, convert.path);
    EXPECT_EQ(back->cpuSeconds, 7u);
    EXPECT_EQ(back->header.width, 4000);
    EXPECT_EQ(back->header.height, 3000);
    EXPECT_EQ(back->header.format, "TIFF");
    EXPECT_EQ(back->header.frames, 2u);
    EXPECT_EQ(back->header.orientation, 6);
    EXPECT_TRUE(back->header.cmyk);
    EXPECT_TRUE(back->header.colourProfile);
    EXPECT_TRUE(back->header.metadata);
    EXPECT_EQ(back->header.pageSizes, convert.header.pageSizes);
    EXPECT_EQ(back->header.copyright, convert.header.copyright);
    EXPECT_EQ(back->header.captured, convert.header.captured);
    EXPECT_EQ(back->stagedName, convert.stagedName);
    EXPECT_EQ(back->outputPath, convert.outputPath);
    // Compares the record's raw bytes, any padding included, so decoding has to restore the whole
    // object and not just equal field values.
    EXPECT_EQ(std::memcmp(&back->record, &convert.record, sizeof convert.record), 0);
    EXPECT_EQ(back->libraryThreads, 3u);
    EXPECT_EQ(back->options, convert.options);
    EXPECT_EQ(back->moreOutputs, convert.moreOutputs);

    WorkerRequest preview;
    preview.kind = RequestKind::Preview;
    preview.path = "a.png";
    preview.area = {5, 6, 300, 200};
    const std::optional<WorkerRequest> previewBack = DecodeRequest(EncodeRequest(preview));
    ASSERT_TRUE(previewBack);
    EXPECT_EQ(previewBack->area, preview.area);

    WorkerRequest dated;
    dated.kind = RequestKind::ReadHeader;
    dated.captureDate = true;
    const std::optional<WorkerRequest> datedBack = DecodeRequest(EncodeRequest(dated));
    ASSERT_TRUE(datedBack);
    EXPECT_TRUE(datedBack->captureDate);
}

TEST(WorkerProtocolTest, RepliesArriveAsSent)
{
    WorkerReply header;
    header.kind = ReplyKind::Header;
    header.header = {ImageHeader{640, 480, "PNG", 1, 1, false, false, false, {}, {}, {}}, {}};
    const std::optional<WorkerReply> headerBack = DecodeReply(EncodeReply(header));
    ASSERT_TRUE(headerBack && headerBack->header.header);
    EXPECT_EQ(headerBack->header.header->width, 640);
    EXPECT_FALSE(headerBack->header.header->copyright);
    EXPECT_FALSE(headerBack->header.header->captured);
    EXPECT_EQ(headerBack->header.header->format, "PNG");

    WorkerReply refused;
    // The numbers 5, 425, 7 and 9 all differ, so two fields swapped on the way cannot look alike.
    refused.kind = ReplyKind::Header;
    // Every part of a failure travels: the program decides on the kind and shows the words.
    refused.header = {std::nullopt, {.kind = FailureKind::DamagedData, .error = 5, .severity = 425,
                                     .text = "improper image header", .limit = FailureLimit::Area, .allowed = 7,
                                     .signal = 9, .path = "/in/a.png", .other = "/in/b.png"}};
    const std::optional<WorkerReply> refusedBack = DecodeReply(EncodeReply(refused));
    ASSERT_TRUE(refusedBack);
    EXPECT_FALSE(refusedBack->header.header);
    EXPECT_EQ(refusedBack->header.failure, refused.header.failure);

    WorkerReply converted;
    converted.kind = ReplyKind::Converted;
    converted.outcome = {false, {.kind = FailureKind::DiskFull, .error = ENOSPC}};
    const std::optional<WorkerReply> convertedBack = DecodeReply(EncodeReply(converted));
    ASSERT_TRUE(convertedBack);
    EXPECT_FALSE(convertedBack->outcome.converted);
    EXPECT_EQ(convertedBack->outcome.failure, converted.outcome.failure);
    // A conversion that succeeded can still carry a warning: here the failure stays empty, while
    // the warning says that 6200 was needed where 5000 was allowed.
    converted.outcome = {true, {}, 30, {.kind = FailureKind::OverTargetSize, .allowed = 5000, .needed = 6200}};
    const std::optional<WorkerReply> sizedBack = DecodeReply(EncodeReply(converted));
    ASSERT_TRUE(sizedBack);
    EXPECT_EQ(sizedBack->outcome.quality, 30);
    EXPECT_EQ(sizedBack->outcome.warning, converted.outcome.warning);

    WorkerReply fatal;
    fatal.kind = ReplyKind::Fatal;
    fatal.fatal = {.kind = FailureKind::TooLarge, .limit = FailureLimit::Memory};
    const std::optional<WorkerReply> fatalBack = DecodeReply(EncodeReply(fatal));
    ASSERT_TRUE(fatalBack);
    EXPECT_EQ(fatalBack->fatal, fatal.fatal);

    const std::optional<WorkerReply> pictureBack = DecodeReply(EncodeReply(PictureReply(3, 2, 6)));
    ASSERT_TRUE(pictureBack);
    // The preview holds either a picture or a refusal; the pointer is null for a refusal, hence
    // the assertion before it is used.
    const auto* picture = std::get_if<PreviewPicture>(&pictureBack->preview);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.pixels, std::vector<std::uint32_t>(6, 0xFF102030u));
    EXPECT_EQ(picture->placement, (RectI{1, 2, 3, 4}));
}

// The worker may be a compromised decoder: a reply cut short anywhere, or one whose picture size
// does not match its pixels, must never be taken as a result.
TEST(WorkerProtocolTest, BrokenRepliesAreRefused)
{
    WorkerReply header;
    header.kind = ReplyKind::Header;
    header.header = {ImageHeader{640, 480, "PNG", 1, 1, false, false, false, {}, {}, {}},
                     {.kind = FailureKind::DamagedData, .text = "x"}};
    for (const WorkerReply& reply : {header, PictureReply(3, 2, 6)}) {
        const std::string bytes = EncodeReply(reply);
        // Starts with the empty message and stops one byte short of the whole, which is valid. The
        // extra byte added afterwards must be refused too: a reply has to end exactly where its
        // fields do.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(DecodeReply(bytes.substr(0, cut))) << "cut at " << cut;
        EXPECT_FALSE(DecodeReply(bytes + "x"));
    }
    // -3 times -2 is 6, which matches the pixel count, so comparing the product alone would let
    // negative sizes through. 100000 x 100000 is 10,000,000,000, more than 32 bits hold.
    for (const auto& [width, height, pixels] : {std::tuple{3, 2, 5}, {-3, -2, 6}, {100000, 100000, 0}})
        EXPECT_FALSE(DecodeReply(EncodeReply(PictureReply(width, height, pixels)))) << width << "x" << height;
    // Headers the conversion would act on wrongly: no size, a turn EXIF does not have, page sizes
    // that do not go with the pages.
    const std::function<void(ImageHeader&)> breaks[] = {
        [](ImageHeader& h) { h.width = 0; },
        [](ImageHeader& h) { h.orientation = 9; },
        [](ImageHeader& h) { h.pageSizes = {{640, 480}}; },
        [](ImageHeader& h) { h.frames = 2, h.pageSizes = {{640, 480}, {0, 5}}; },
    };
    // Each break is made on a fresh copy of the good header, so a refusal can only come from that
    // one change.
    for (const auto& breakIt : breaks) {
        WorkerReply broken = header;
        breakIt(*broken.header.header);
        EXPECT_FALSE(DecodeReply(EncodeReply(broken)));
    }
    EXPECT_FALSE(DecodeReply(std::string(1, '\x09')));
    // A failure of a kind this program does not know.
    WorkerReply fatal;
    fatal.kind = ReplyKind::Fatal;
    std::string unknownKind = EncodeReply(fatal);
    // Overwrites the failure's kind by its position, right after the leading byte. The length
    // stays as it was, so the refusal is not for a cut message; if the encoding's order changes,
    // this index must follow.
    unknownKind[1] = '\xff';
    EXPECT_FALSE(DecodeReply(unknownKind));
}

}  // namespace

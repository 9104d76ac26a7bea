// Several outputs of one source from one decode: each the same picture its own run would write.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "core/decoding/output_orders.h"
#include "core/decoding/shared_decode.h"
#include "core/imaging/source_file.h"
#include "core/record/variant_settings.h"
#include "support/test_raw_file.h"
#include "support/turned_heic.h"

namespace {

namespace fs = std::filesystem;

const char* const kVariants = "30x30,suffix=_30;16,suffix=_16,format=jpg,quality=90;14x14,mode=pad,folder=small";

// What a cascaded output may lose against one resized from the decode: a picture cut twice, or
// turned the wrong way, lies far below.
constexpr double kCloseDb = 30;

class OneDecodeTest : public ConvertFixture {
protected:
    static double Psnr(const std::string& a, const std::string& b)
    {
        const ImagePtr first = ProbeImage(a, false);
        const ImagePtr second = ProbeImage(b, false);
        if (!first || !second)
            return 0;
        double distortion = 0;
        ExceptionInfo* exception = AcquireExceptionInfo();
        GetImageDistortion(first.get(), second.get(), PeakSignalToNoiseRatioMetric, &distortion, exception);
        DestroyExceptionInfo(exception);
        return distortion == 0 ? 1000 : distortion;
    }

    // Every file below `folder` by its path there, with its size and pixels.
    static std::map<std::string, std::string> Pictures(const std::string& folder)
    {
        std::map<std::string, std::string> pictures;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const ImagePtr image = ProbeImage(entry.path().string(), false);
            std::string text = "unreadable";
            if (image) {
                SignatureImage(image.get());
                text = std::to_string(image->columns) + "x" + std::to_string(image->rows) + " " +
                       GetImageProperty(image.get(), "signature");
            }
            pictures[fs::relative(entry.path(), folder).string()] = text;
        }
        return pictures;
    }

    // The sources the decoders of a conversion differ by: the library's, with a turn, with frames
    // and from a JPEG; LibRaw's; libheif's.
    std::vector<std::string> Sources()
    {
        std::vector<std::string> sources = {Make("flat.png", {"-size", "40x20", "gradient:red-blue"}),
                                            Make("turned.jpg", {"-size", "40x20", "gradient:green-yellow"}),
                                            Make("frames.gif", {"-size", "40x20", "xc:red", "xc:green", "xc:blue"}),
                                            In("sensor.dng"), In("phone.heic")};
        EXPECT_TRUE(AddExifOrientation(sources[1], 6));
        EXPECT_TRUE(WriteTestRawFile(sources[3]));
        EXPECT_TRUE(WriteTurnedHeic(sources[4], 40, 20, 4));
        return sources;
    }
};

// Three variants of each source from one run, the smaller ones each resized from the next larger
// one, are what three runs of one variant each write, name for name and size for size, and within
// a fraction of their picture: not cut twice, turned once. The GIF's frames are numbered under
// each variant's name. (No variant is small enough for a JPEG size hint of its own.)
TEST_F(OneDecodeTest, EachVariantFromTheOneDecodeIsWhatItsOwnRunWrites)
{
    const std::vector<std::string> sources = Sources();
    record.askBeforeOverwrite = 0;
    options.cropMargins = {2, 4, 2, 4, false};
    options.variants = *ParseVariants(kVariants);
    target = RecordingObserver{};
    Run(sources);
    ASSERT_EQ(target.finished.size(), sources.size());
    for (const FileResult& result : target.finished)
        EXPECT_EQ(result.outcome, FileOutcome::Converted) << FailureText(result.failure);
    EXPECT_EQ(target.finished[2].written.size(), 9u);
    const std::map<std::string, std::string> together = Pictures(Out());

    const std::vector<Variant> each = options.variants;
    SetFieldText(record.outputFolder, dir.Path("alone"));
    fs::create_directory(dir.Path("alone"));
    for (const Variant& variant : each) {
        options.variants = {variant};
        Run(sources);
    }
    const std::map<std::string, std::string> alone = Pictures(dir.Path("alone"));
    ASSERT_EQ(together.size(), alone.size());
    for (const auto& [name, picture] : together) {
        ASSERT_TRUE(alone.contains(name)) << name;
        EXPECT_EQ(picture.substr(0, picture.find(' ')), alone.at(name).substr(0, alone.at(name).find(' '))) << name;
        EXPECT_GT(Psnr(Out(name), dir.Path("alone/" + name)), kCloseDb) << name;
    }
    EXPECT_EQ(together.at("flat_30.png"), alone.at("flat_30.png"));  // the largest is resized from the decode
    EXPECT_EQ(together.size(), 3u * 4 + 9u);
    EXPECT_EQ(together.at("turned_30.png").substr(0, 6), "10x30 ");
    EXPECT_EQ(together.at("small/sensor.png").substr(0, 6), "14x14 ");
    EXPECT_EQ(together.at("frames_16-2.jpg").substr(0, 5), "16x8 ");
}

// One decode serves every output at the hint of the largest, or whole where any output needs it so.
TEST_F(OneDecodeTest, TheSharedDecodeIsAsLargeAsTheLargestOutputNeeds)
{
    ImageHeader photo;
    photo.width = 12000;
    photo.height = 9000;
    photo.format = "JPEG";
    photo.frames = 1;
    ImageHeader png = photo;
    png.format = "PNG";
    record.resize = 1;
    record.resizeMode = Pixels;
    record.newWidth = 12000;
    record.newHeight = 12000;
    const auto hint = [&](const std::string& list, const ImageHeader& header) {
        options.variants = *ParseVariants(list);
        std::vector<std::string> names(EveryOutputSettings(record, options).size(), "/out/a.jpg");
        return SharedDecodeHint(header, EveryOutputSettings(record, options), names);
    };
    const auto alone = [&](const std::string& spec) { return hint(spec, photo); };
    EXPECT_EQ(hint("1024;2048;256", photo), alone("2048"));
    EXPECT_EQ(hint("256;1024", photo), alone("1024"));
    ASSERT_TRUE(alone("1024"));
    EXPECT_LT(alone("1024")->cx, alone("2048")->cx);
    // The run's own box keeps the whole picture for a variant without a size of its own.
    EXPECT_EQ(hint("256;format=png", photo), std::nullopt);
    EXPECT_EQ(hint("256;1024", png), std::nullopt);
}

// Each output is resized from the smallest larger one, in any order the list gives them; one the
// resize leaves whole is never a source.
TEST_F(OneDecodeTest, EachOutputIsResizedFromTheNextLargerThatCutsAlike)
{
    const SourceFile source(Make("any.png", {"-size", "4x4", "xc:red"}));
    ImageHeader photo;
    photo.width = 6000;
    photo.height = 4000;
    photo.format = "JPEG";
    photo.frames = 1;
    record.resize = 0;
    const struct {
        const char* variants;
        std::vector<std::size_t> largestFirst;
        std::vector<std::optional<std::size_t>> from;
    } cases[] = {
        {"1024;2048;256", {1, 0, 2}, {1, std::nullopt, 0}},
        {"256,mode=fill;2048;1024", {1, 2, 0}, {2, std::nullopt, 1}},
        {"format=png;1024;50%", {0, 2, 1}, {std::nullopt, 2, std::nullopt}},
        {"100x3000;1024x1024;100%", {2, 1, 0}, {1, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variants);
        options.variants = *ParseVariants(c.variants);
        std::vector<StagedName> more;
        for (std::size_t i = 1; i < options.variants.size(); ++i)
            more.push_back({"/out/" + std::to_string(i) + ".jpg", "/out/" + std::to_string(i) + ".jpg"});
        const ConvertOrder order{source, photo, "/out/0.jpg", "/out/0.jpg", record, options, 0, more};
        const OutputOrders outputs(order);
        ASSERT_TRUE(outputs.Whole());
        EXPECT_EQ(outputs.LargestFirst(), c.largestFirst);
        for (std::size_t i = 0; i < c.from.size(); ++i)
            EXPECT_EQ(outputs.ResizedFrom(i), c.from[i]) << i;
    }
}

}  // namespace

/*
 * Checks that a preview made in memory matches what a real run writes, byte for byte. The fixture
 * takes its folders, record and options from ConvertFixture; a test sets those, asks
 * PreviewResults for one source of a list, and looks at the output folder before any conversion.
 * Where a test also converts, the preview has to come first, because a file already written would
 * turn the name state from New to Exists. The last test drives ResultPreviewer instead, whose
 * answers arrive on another thread and are collected under a mutex.
 */
#include "core/preview/result_preview.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/decoding/file_preview.h"
#include "core/preview/result_previewer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert_fixture.h"
#include "support/flat_jpeg.h"

namespace {

class ResultPreviewTest : public ConvertFixture {
protected:
    // A file that cannot be opened gives an empty string, so a comparison with a filled preview
    // fails instead of throwing.
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The whole list goes into the job although one file is previewed, since a name clash shows
    // only against the other sources. `index` is the position in `files`.
    std::vector<ResultPreview> Previews(const std::vector<std::string>& files, std::size_t index) const
    {
        // Stays false for the whole call, so the preview is never cut short.
        const std::atomic<bool> abandon{false};
        return PreviewResults(PrepareJob(record, files, options), index, abandon);
    }

    // The file's one output, without variants.
    ResultPreview Preview(const std::vector<std::string>& files, std::size_t index) const
    {
        std::vector<ResultPreview> previews = Previews(files, index);
        EXPECT_EQ(previews.size(), 1u);
        // EXPECT_EQ lets the test go on, and front() of an empty vector is undefined; a default
        // preview stands in so the caller's checks can fail normally.
        return previews.empty() ? ResultPreview{} : previews.front();
    }
};

// With variants the preview holds every variant's output, each named as the user tells them
// apart and holding the bytes the run then writes for it; none is written anywhere before, the
// output folder least of all.
TEST_F(ResultPreviewTest, WithVariantsHoldsEveryOneAsTheRunWritesIt)
{
    const std::vector<std::string> sources = MakeSources(1);
    options.variants = *ParseVariants("30x30,suffix=_30;8,folder=small;format=jpg,quality=40");
    const std::vector<ResultPreview> previews = Previews(sources, 0);
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
    ASSERT_EQ(previews.size(), 3u);
    // A 40x20 source keeps its shape: fitting 30x30 scales by 0.75 to 30x15, and 8 gives 8x4. The
    // third variant names no size, so the record's 10x10 applies and gives 10x5.
    const struct {
        const char* variant;
        int width, height;
    } expected[] = {{"src0_30.png", 30, 15}, {"small/src0.png", 8, 4}, {"src0.jpg", 10, 5}};
    const std::vector<std::string> written = Convert(sources[0]);
    // Must stop the test on a mismatch, as the loop indexes `written` by the same positions as
    // `previews`.
    ASSERT_EQ(written.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].variant);
        const ResultPreview& preview = previews[i];
        EXPECT_EQ(preview.variant, expected[i].variant);
        EXPECT_EQ(preview.output, Out(expected[i].variant));
        EXPECT_EQ(preview.nameState, OutputNameState::New);
        EXPECT_EQ(preview.width, expected[i].width) << FailureText(preview.failure);
        EXPECT_EQ(preview.height, expected[i].height);
        EXPECT_EQ(preview.picture.width, expected[i].width);
        EXPECT_EQ(written[i], Out(expected[i].variant));
        EXPECT_EQ(preview.encoded, Bytes(Out(expected[i].variant)));
    }
}

// Two variants of one file that name one output clash, as the run refuses them.
TEST_F(ResultPreviewTest, TwoVariantsOfOneNameClash)
{
    const std::vector<std::string> sources = MakeSources(1);
    // Neither variant has a suffix, folder or format, so both would be src0.png. The two are both
    // marked, not just the later one.
    options.variants = *ParseVariants("30x30;8");
    const std::vector<ResultPreview> previews = Previews(sources, 0);
    ASSERT_EQ(previews.size(), 2u);
    for (const ResultPreview& preview : previews)
        EXPECT_EQ(preview.nameState, OutputNameState::Clash);
}

// `change` is a plain function pointer, so the lambdas in the table cannot capture and work only
// on what they are passed. `output` is relative to the output folder.
struct PreviewCase {
    const char* name;
    void (*change)(ProjectConfig&, OutputOptions&);
    const char* output;
};

// The bytes the preview holds are the bytes the run then writes, for lossy formats and the
// picture's own operations too; the output folder holds nothing of the preview.
TEST_F(ResultPreviewTest, HoldsTheBytesARunOfTheFileWrites)
{
    const PreviewCase cases[] = {
        {"jpeg", [](ProjectConfig& r, OutputOptions& o) { SetFieldText(r.outputFormat.extension, "jpg"); o.jpegQuality = 70; },
         "src0.jpg"},
        {"webp", [](ProjectConfig& r, OutputOptions& o) {
             // The record says jpg and the options say webp; the expected name src0.webp shows
             // that the options' format wins.
             SetFieldText(r.outputFormat.extension, "jpg");
             o.format = "webp";
             o.webpQuality = 55;
         }, "src0.webp"},
        {"crop and sharpen", [](ProjectConfig& r, OutputOptions& o) {
             SetFieldText(r.outputFormat.extension, "jpg");
             // A factor of 1 leaves the size alone, so the crop is what makes the output smaller
             // than the source.
             r.resizeMode = Percentage;
             r.scale = 1.0f;
             o.cropMargins = {2, 10, 4, 6, false};
             o.sharpen = Sharpen::Medium;
         }, "src0.jpg"},
    };
    const std::vector<std::string> sources = MakeSources(1);
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the record back to its defaults between cases; creating the folders again is
        // harmless, as create_directory accepts an existing directory. SetUp does not touch
        // `options`, which is why they are reset separately.
        SetUp();
        options = {};
        c.change(record, options);
        const ResultPreview preview = Preview(sources, 0);
        EXPECT_EQ(preview.output, Out(c.output));
        EXPECT_EQ(preview.nameState, OutputNameState::New);
        EXPECT_FALSE(std::filesystem::exists(Out(c.output)));
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
        ASSERT_FALSE(preview.encoded.empty()) << FailureText(preview.failure);

        const std::vector<std::string> written = Convert(sources[0]);
        ASSERT_EQ(written, std::vector<std::string>{Out(c.output)});
        EXPECT_EQ(preview.encoded, Bytes(written[0]));
        EXPECT_EQ(preview.width, Width(written[0]));
        EXPECT_EQ(preview.height, Height(written[0]));
        // The written file is decoded into a box of the preview's own size, so the two pixel
        // buffers can be compared one to one. For a lossy format this shows that the picture comes
        // from the encoded bytes and not straight from the resized source.
        const auto shown = PreviewOfFile(written[0], RectI{0, 0, preview.width, preview.height});
        ASSERT_TRUE(std::holds_alternative<PreviewPicture>(shown));
        EXPECT_EQ(preview.picture.width, preview.width);
        EXPECT_EQ(preview.picture.pixels, std::get<PreviewPicture>(shown).bitmap.pixels);
        // The next case expects an empty output folder, and the third writes src0.jpg again, which
        // would otherwise be reported as Exists.
        std::filesystem::remove(written[0]);
    }
}

TEST_F(ResultPreviewTest, TellsWhetherTheNameIsNewTakenOrShared)
{
    std::vector<std::string> sources = MakeSources(2);
    EXPECT_EQ(Preview(sources, 1).nameState, OutputNameState::New);
    // One byte that is no picture is enough: the name state depends on the file being there, not
    // on its content.
    ASSERT_TRUE(WriteFileBytes(Out("src1.png"), "x"));
    EXPECT_EQ(Preview(sources, 1).nameState, OutputNameState::Exists);
    EXPECT_EQ(Bytes(Out("src1.png")), "x");

    // Two sources of one name in different folders write the same output.
    std::filesystem::create_directory(In("sub"));
    sources.push_back(In("sub/src0.png"));
    ASSERT_TRUE(WriteTestImage(sources.back(), 8, 8));
    // Index 0 is the earlier of the two sources, so a clash is reported for the first file as well
    // as for the one added later.
    EXPECT_EQ(Preview(sources, 0).nameState, OutputNameState::Clash);
}

TEST_F(ResultPreviewTest, AFileThatCannotBeConvertedSaysWhy)
{
    // The name passes for a PNG, so the failure comes from the content. It is returned inside the
    // one preview, not as an empty list.
    ASSERT_TRUE(WriteFileBytes(In("broken.png"), "not a picture"));
    const ResultPreview preview = Preview({In("broken.png")}, 0);
    EXPECT_TRUE(preview.encoded.empty());
    EXPECT_NE(preview.failure.kind, FailureKind::None);
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
}

// Requests made faster than previews are made: the last one is answered, off the caller's thread,
// and nothing older comes after it.
TEST_F(ResultPreviewTest, ThePreviewerAnswersTheLatestRequestLast)
{
    const std::vector<std::string> sources = MakeSources(3);
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<unsigned> delivered;
    std::vector<std::string> outputs;
    bool offThread = true;
    const std::thread::id caller = std::this_thread::get_id();
    unsigned last = 0;
    {
        // Runs on the previewer's thread, so everything it shares with the test is touched under
        // the mutex. `offThread` stays false once a single answer has come on the caller's thread.
        ResultPreviewer previewer([&](unsigned request, const std::vector<ResultPreview>& previews) {
            std::lock_guard lock(mutex);
            offThread = offThread && std::this_thread::get_id() != caller;
            delivered.push_back(request);
            outputs.push_back(previews.front().output);
            answered.notify_all();
        });
        const RunJob job = PrepareJob(record, sources, options);
        // The indexes go 0, 1, 2 three times over; the ninth request has i = 8, hence index 2 and
        // the output src2.png.
        for (std::size_t i = 0; i < 9; ++i)
            last = previewer.Request(job, i % 3);
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so an answer that arrived before this line is
        // not missed.
        answered.wait(lock, [&] { return !delivered.empty() && delivered.back() == last; });
    }
    // The block has ended and the previewer with it, so the collected values are read without the
    // lock.
    EXPECT_EQ(last, 9u);
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.back(), last);  // nothing after the latest, the previewer having ended
    // Sorted, not complete: requests overtaken by newer ones may go unanswered, so 1, 4, 9 would
    // pass.
    EXPECT_TRUE(std::ranges::is_sorted(delivered));
    EXPECT_EQ(outputs.back(), Out("src2.png"));
    EXPECT_TRUE(offThread);
}

}  // namespace

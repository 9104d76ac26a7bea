// What converting one file does, file by file, driven through the run as the dialog drives it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert_fixture.h"
#include "core/decoding/picture_limits.h"
#include "core/failures/failure_text.h"
#include "core/imaging/imaging_bridge.h"
#include "core/imaging/literal_image_path.h"
#include "core/run/file_conversion.h"
#include "core/run/run_budget.h"
#include "core/run/run_claims.h"
#include "support/umask_scope.h"

namespace {

using A = OverwriteAnswer;

class FileConversionTest : public ConvertFixture {};

// Every case with every parallel setting.
template <typename Case>
std::vector<std::pair<Case, int>> Combine(const std::vector<Case>& cases, const int (&settings)[2])
{
    std::vector<std::pair<Case, int>> all;
    for (const Case& c : cases)
        for (const int setting : settings)
            all.emplace_back(c, setting);
    return all;
}

struct OverwriteCase {
    const char* name;
    std::vector<A> answers;
    std::vector<bool> replaced;  // per file: was the existing output replaced
    std::size_t questions;
    std::size_t filesReached;
};

// Three sources whose outputs all exist already, answered in turn.
TEST_F(FileConversionTest, OverwriteAnswersOverSeveralExistingOutputs)
{
    const std::vector<OverwriteCase> cases = {
        {"yes no yes", {A::Yes, A::No, A::Yes}, {true, false, true}, 3, 3},
        {"no to all", {A::NoToAll}, {false, false, false}, 1, 3},
        {"yes to all", {A::YesToAll}, {true, true, true}, 1, 3},
        {"yes then no to all", {A::Yes, A::NoToAll}, {true, false, false}, 2, 3},
        {"cancel stops the run", {A::Cancel}, {false, false, false}, 1, 1},
    };
    const std::vector<std::string> files = MakeSources(3);
    for (const auto& [c, parallel] : Combine(cases, kParallelSettings)) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(parallel);
        parallelFiles = parallel;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WriteFileBytes(Out("src" + std::to_string(i) + ".png"), "old output"));
        target = RecordingObserver();
        target.script = c.answers;
        Run(files);
        EXPECT_EQ(target.asked.size(), c.questions);
        EXPECT_EQ(target.results.size(), c.filesReached);
        for (int i = 0; i < 3; ++i) {
            const std::string output = Out("src" + std::to_string(i) + ".png");
            if (c.replaced[i])
                EXPECT_EQ(Width(output), 10) << output;
            else
                EXPECT_EQ(ReadFileBytes(output), "old output") << output;
        }
        EXPECT_EQ(target.Succeeded(), static_cast<int>(std::count(c.replaced.begin(), c.replaced.end(), true)));
        EXPECT_EQ(target.Stopped(), c.filesReached < 3);
        EXPECT_TRUE(StagingLeftovers(Out()).empty());
    }
}

TEST_F(FileConversionTest, AskingOffOverwritesSilently)
{
    record.askBeforeOverwrite = 0;
    const std::vector<std::string> files = MakeSources(2);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(WriteFileBytes(Out("src" + std::to_string(i) + ".png"), "old output"));
    Run(files);
    EXPECT_TRUE(target.asked.empty());
    EXPECT_EQ(target.Succeeded(), 2);
    EXPECT_EQ(Width(Out("src1.png")), 10);
}

// No format, folder or rename option: the output is the source itself, so it is always asked
// about; Yes replaces the source with its converted image, No leaves every byte of it.
TEST_F(FileConversionTest, OutputEqualToInputReplacesTheSourceOnlyOnYes)
{
    record.changeFormat = 0;
    record.changeFolder = 0;
    const std::vector<std::string> files = MakeSources(2);
    const std::string kept = ReadFileBytes(files[1]);
    target.script = {A::Yes, A::No};
    Run(files);
    EXPECT_EQ(target.asked, files);
    EXPECT_EQ(Width(files[0]), 10);
    EXPECT_EQ(ReadFileBytes(files[1]), kept);
    EXPECT_EQ(target.Succeeded(), 1);
    EXPECT_TRUE(StagingLeftovers(In()).empty());
}

TEST_F(FileConversionTest, AFolderAtTheOutputPathCountsAsExistingAndIsNeverReplaced)
{
    const std::vector<std::string> files = MakeSources(2);
    for (const char* name : {"src0.png", "src1.png"})
        std::filesystem::create_directory(Out(name));
    target.script = {A::Yes, A::No};
    Run(files);
    EXPECT_EQ(target.asked.size(), 2u);
    EXPECT_EQ(target.Succeeded(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Out("src0.png")));
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

// Every way a source can fail leaves an existing output as it was and leaves no staging file,
// with or without keeping the date and time.
TEST_F(FileConversionTest, FailuresAreCountedAndLeaveExistingOutputsAlone)
{
    record.askBeforeOverwrite = 0;
    std::vector<std::string> files = MakeSources(1);
    const std::string good = ReadFileBytes(files[0]);
    ASSERT_TRUE(WriteFileBytes(In("empty.png"), ""));
    ASSERT_TRUE(WriteFileBytes(In("corrupt.png"), "this is no image at all"));
    // The header pings fine, the pixels are missing: the command itself fails.
    ASSERT_TRUE(WriteFileBytes(In("truncated.png"), good.substr(0, good.size() / 2)));
    files = {In("missing.png"), In("empty.png"), In("corrupt.png"), In("truncated.png"), files[0]};
    for (const int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        record.keepDateTime = keep;
        for (const std::string name : {"missing.png", "empty.png", "corrupt.png", "truncated.png"})
            ASSERT_TRUE(WriteFileBytes(Out(name), "old output"));
        target = RecordingObserver();
        Run(files);
        const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true}};
        EXPECT_EQ(target.results, expected);
        for (const char* name : {"missing.png", "empty.png", "corrupt.png", "truncated.png"})
            EXPECT_EQ(ReadFileBytes(Out(name)), "old output") << name;
        EXPECT_TRUE(StagingLeftovers(Out()).empty());
    }
}

// Every file not converted says why, in the user's names: the library's words where they say
// something, ours where they do not, and never a name the library was given in the user's stead.
TEST_F(FileConversionTest, EveryFileNotConvertedCarriesAReasonInTheUsersNames)
{
    const std::vector<std::string> good = MakeSources(2);
    const std::string png = ReadFileBytes(good[0]);
    // Names like these reach the library through links and staging names of ours.
    ASSERT_TRUE(WriteFileBytes(In("corrupt[0].png"), "this is no image at all"));
    ASSERT_TRUE(WriteFileBytes(In("half%d.png"), png.substr(0, png.size() / 2)));
    ASSERT_TRUE(WriteFileBytes(Out("src1.png"), "old output"));
    target.script = {A::No};
    Run({In("missing.png"), In("corrupt[0].png"), In("half%d.png"), good[0], good[1]});
    const struct {
        FileOutcome outcome;
        std::string reasonNames;  // a path the reason must name; empty for none
    } expected[] = {
        {FileOutcome::Failed, In("missing.png")},
        {FileOutcome::Failed, In("corrupt[0].png")},
        {FileOutcome::Failed, {}},  // the library only says "no images defined"
        {FileOutcome::Converted, {}},
        {FileOutcome::Skipped, {}},
    };
    ASSERT_EQ(target.finished.size(), std::size(expected));
    const std::string ourFolder = std::filesystem::path(PrivateTempName("png")).parent_path().string();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FileResult& result = target.finished[i];
        SCOPED_TRACE(testing::Message() << i << ": " << FailureText(result.failure));
        EXPECT_EQ(result.outcome, expected[i].outcome);
        EXPECT_EQ(FailureText(result.failure).empty(), expected[i].outcome == FileOutcome::Converted);
        EXPECT_EQ(FailureText(result.failure).find(ourFolder), std::string::npos);
        EXPECT_EQ(FailureText(result.failure).find("kestrova-part-"), std::string::npos);
        if (!expected[i].reasonNames.empty()) {
            EXPECT_NE(FailureText(result.failure).find(expected[i].reasonNames), std::string::npos);
        }
    }
    EXPECT_EQ(FailureText(target.finished[2].failure), "the imaging library could not convert it");
    EXPECT_EQ(target.finished[3].written, (std::vector<std::string>{Out("src0.png")}));
    EXPECT_EQ(FailureText(target.finished[4].failure), "an existing file was kept");
    EXPECT_EQ(target.summary->converted, 1);
    EXPECT_EQ(target.summary->skipped, 1);
    EXPECT_EQ(target.summary->failed, 3);
}

void SetTimes(const std::string& path, std::time_t access, std::time_t modify)
{
    const timespec times[2] = {{access, 0}, {modify, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void ExpectStatus(const std::string& path, mode_t mode, std::time_t access, std::time_t modify)
{
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, mode) << path;
    EXPECT_EQ(info.st_atim.tv_sec, access) << path;
    EXPECT_EQ(info.st_mtim.tv_sec, modify) << path;
}

constexpr std::time_t kAccess = 981173106;  // 2001-02-03
constexpr std::time_t kModify = 949580706;  // 2000-02-03

TEST_F(FileConversionTest, KeepDateTimeCopiesPermissionsAndTimes)
{
    record.keepDateTime = 1;
    const std::vector<std::string> files = MakeSources(2);
    ASSERT_EQ(chmod(files[0].c_str(), 0640), 0);
    ASSERT_EQ(chmod(files[1].c_str(), 0444), 0);
    for (const std::string& file : files)
        SetTimes(file, kAccess, kModify);
    Run(files);
    EXPECT_EQ(target.Succeeded(), 2);
    ExpectStatus(Out("src0.png"), 0640, kAccess, kModify);
    ExpectStatus(Out("src1.png"), 0444, kAccess, kModify);

    // Off: the outputs carry the time of their writing.
    record.keepDateTime = 0;
    record.askBeforeOverwrite = 0;
    ASSERT_EQ(chmod(Out("src0.png").c_str(), 0644), 0);
    Run({files[0]});
    struct stat info {};
    ASSERT_EQ(stat(Out("src0.png").c_str(), &info), 0);
    EXPECT_GT(info.st_mtim.tv_sec, kModify);
}

// Without keep-date a new output is as open as its source less the umask, the way cp copies, while
// a replaced one keeps the mode the user gave it.
TEST_F(FileConversionTest, ANewOutputIsNeverMoreOpenThanItsSourceAndAReplacedOneKeepsItsMode)
{
    const UmaskScope mask(022);
    record.askBeforeOverwrite = 0;
    const std::vector<std::string> files = MakeSources(2);
    ASSERT_EQ(chmod(files[0].c_str(), 0600), 0);
    ASSERT_EQ(chmod(files[1].c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileBytes(Out("src1.png"), "old output"));
    ASSERT_EQ(chmod(Out("src1.png").c_str(), 0664), 0);
    Run(files);
    EXPECT_EQ(target.Succeeded(), 2);
    for (const auto& [name, mode] : {std::pair{"src0.png", 0600}, std::pair{"src1.png", 0664}}) {
        struct stat info {};
        ASSERT_EQ(stat(Out(name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode)) << name;
        EXPECT_EQ(Width(Out(name)), 10) << name;
    }
}

// A factor that only some pictures cannot take fails those alone, before anything is decoded, with
// the size the resize would give and the limit; the rest of the run converts.
TEST_F(FileConversionTest, AResultOverTheLimitsFailsItsFileAloneNamingSizeAndLimit)
{
    record.resizeMode = Percentage;
    record.scale = 2000;
    parallelFiles = 1;
    ASSERT_TRUE(WriteTestImage(In("wide.png"), 40, 20));
    ASSERT_TRUE(WriteTestImage(In("dot.png"), 1, 1));
    Run({In("wide.png"), In("dot.png")});
    ASSERT_EQ(target.finished.size(), 2u);
    EXPECT_EQ(target.finished[0].outcome, FileOutcome::Failed);
    EXPECT_EQ(FailureText(target.finished[0].failure),
              "the resized picture would be 80000 px wide, over the allowed " +
                  std::to_string(ConversionPictureLimits().width) + " px");
    EXPECT_EQ(target.finished[1].outcome, FileOutcome::Converted);
    EXPECT_EQ(Width(Out("dot.png")), 2000);
    EXPECT_FALSE(std::filesystem::exists(Out("wide.png")));
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

// The first file's output is the second file's source: the first fails rather than replace a
// source still to be read, and the second, converted in place, keeps its own source's status.
TEST_F(FileConversionTest, AnOutputThatALaterFileReadsIsNotWritten)
{
    record.keepDateTime = 1;
    record.askBeforeOverwrite = 0;
    const std::vector<std::string> files = MakeSources(1);
    SetTimes(files[0], kAccess, kModify);
    for (const int parallel : kParallelSettings) {
        SCOPED_TRACE(parallel);
        ASSERT_TRUE(WriteTestImage(Out("src0.png"), 40, 20));
        SetTimes(Out("src0.png"), 1111111111, 1111111111);
        parallelFiles = parallel;
        target = RecordingObserver();
        Run({files[0], Out("src0.png")});
        const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, true}};
        EXPECT_EQ(target.results, expected);
        EXPECT_EQ(FailureText(target.finished[0].failure), Out("src0.png") + " is a source of this run still to be read");
        struct stat info {};
        ASSERT_EQ(stat(Out("src0.png").c_str(), &info), 0);
        EXPECT_EQ(info.st_mtim.tv_sec, 1111111111);
    }
}

// What stands at a source's name is opened without blocking and must be a regular file: a FIFO
// (or a link to one) fails at once instead of hanging the run, and the run goes on.
TEST_F(FileConversionTest, SourcesThatAreNoRegularFilesFailAtOnce)
{
    const std::vector<std::string> good = MakeSources(1);
    ASSERT_EQ(mkfifo(In("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(In("pipe.png"), In("link.png"));
    std::filesystem::create_directory(In("folder.png"));
    Run({In("pipe.png"), In("link.png"), In("folder.png"), good[0]});
    ASSERT_EQ(target.finished.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(FailureText(target.finished[i].failure), "not a regular file") << i;
    EXPECT_EQ(target.finished[3].outcome, FileOutcome::Converted);
    EXPECT_EQ(std::filesystem::status(In("pipe.png")).type(), std::filesystem::file_type::fifo);
}

// A source whose data ends early is a failure in the library's words, and the existing output
// survives it even when replacing is allowed; warnings that leave the picture whole (stray bytes
// before a JPEG's end marker, common in camera files) are no failure.
TEST_F(FileConversionTest, MissingDataFailsAndRecoverableWarningsDoNot)
{
    record.askBeforeOverwrite = 0;
    ASSERT_TRUE(WriteTestImage(In("whole.jpg"), 400, 300));
    const std::string jpeg = ReadFileBytes(In("whole.jpg"));
    const auto scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;  // empty: converted
    } cases[] = {
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "Premature end of JPEG file"},
        // "Corrupt JPEG data: 3 extraneous bytes before marker 0xda"
        {"stray.jpg", jpeg.substr(0, scan) + std::string("\x00\x11\x22", 3) + jpeg.substr(scan), ""},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        files.push_back(In(c.name));
        ASSERT_TRUE(WriteFileBytes(files.back(), c.bytes));
        ASSERT_TRUE(WriteFileBytes(Out(std::filesystem::path(c.name).replace_extension("png").string()), "old output"));
    }
    Run(files);
    ASSERT_EQ(target.finished.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string output = Out(std::filesystem::path(cases[i].name).replace_extension("png").string());
        const FileResult& result = target.finished[i];
        SCOPED_TRACE(testing::Message() << cases[i].name << ": " << FailureText(result.failure));
        if (*cases[i].reason == '\0') {
            EXPECT_EQ(result.outcome, FileOutcome::Converted);
            EXPECT_EQ(Width(output), 10);
        } else {
            EXPECT_EQ(result.outcome, FileOutcome::Failed);
            EXPECT_NE(FailureText(result.failure).find(cases[i].reason), std::string::npos);
            EXPECT_NE(FailureText(result.failure).find(In(cases[i].name)), std::string::npos);
            EXPECT_EQ(ReadFileBytes(output), "old output");
        }
    }
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

// A name that appears while the file converts (another run writing the same folder) is an
// existing file: the overwrite rules apply to it at commit, and a "no" keeps it.
TEST_F(FileConversionTest, AnOutputThatAppearsDuringTheConversionIsSettledByTheRules)
{
    const std::vector<std::string> files = MakeSources(1);
    const RunJob job = PrepareJob(record, files);
    const RunClaims claims(job);
    for (const A standing : {A::NoToAll, A::YesToAll}) {
        SCOPED_TRACE(static_cast<int>(standing));
        std::filesystem::remove(Out("src0.png"));
        FileConversion conversion(job.files[0], job);
        const std::atomic<bool> abandon{false};
        RunBudget budget(RunBudget::MachineBounds());
        ASSERT_EQ(conversion.Convert(abandon, 1, budget).outcome, FileOutcome::Converted);
        ASSERT_TRUE(WriteFileBytes(Out("src0.png"), "the other run's"));
        A answer = standing;
        const FileResult result = conversion.Commit(target, answer, claims);
        if (standing == A::NoToAll) {
            EXPECT_EQ(result.outcome, FileOutcome::Skipped);
            EXPECT_EQ(ReadFileBytes(Out("src0.png")), "the other run's");
        } else {
            EXPECT_EQ(result.outcome, FileOutcome::Converted);
            EXPECT_EQ(Width(Out("src0.png")), 10);
        }
    }
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

TEST_F(FileConversionTest, AnimationToJpegGivesNumberedOutputsThatAllKeepTheSourceStatus)
{
    record.keepDateTime = 1;
    SetFieldText(record.outputFormat.extension, "jpg");
    const std::string anim = In("anim.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "xc:red", "xc:green", "xc:blue", anim}));
    ASSERT_EQ(chmod(anim.c_str(), 0600), 0);
    SetTimes(anim, kAccess, kModify);
    Run({anim});
    EXPECT_EQ(target.Succeeded(), 1);
    EXPECT_FALSE(std::filesystem::exists(Out("anim.jpg")));
    // The status first: reading a file moves its access time.
    for (const char* name : {"anim-0.jpg", "anim-1.jpg", "anim-2.jpg"})
        ExpectStatus(Out(name), 0600, kAccess, kModify);
    for (const char* name : {"anim-0.jpg", "anim-1.jpg", "anim-2.jpg"})
        EXPECT_EQ(Width(Out(name)), 10) << name;
    EXPECT_FALSE(std::filesystem::exists(Out("anim-3.jpg")));
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

// The names a file is expected to write, as a no-to-all answer looks them up before converting:
// the output itself, unless a source of several frames goes to a format that writes one file a
// frame.
TEST_F(FileConversionTest, ExpectedOutputsFollowTheFramesAndWhetherTheFormatAdjoinsThem)
{
    const std::string anim = In("anim.gif");
    const std::string still = In("still.gif");
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "xc:red", "xc:green", "xc:blue", anim}));
    ASSERT_TRUE(RunConvertCommand({"convert", "-size", "40x20", "xc:red", still}));
    const struct {
        const std::string& source;
        const char* extension;
        std::vector<std::string> names;
    } cases[] = {
        {anim, "gif", {"anim.gif"}},
        {anim, "tif", {"anim.tif"}},
        {anim, "png", {"anim-0.png", "anim-1.png", "anim-2.png"}},
        {anim, "jpg", {"anim-0.jpg", "anim-1.jpg", "anim-2.jpg"}},
        {still, "png", {"still.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " to " + c.extension);
        SetFieldText(record.outputFormat.extension, c.extension);
        const RunJob job = PrepareJob(record, {c.source});
        std::vector<std::string> expected;
        for (const std::string& name : c.names)
            expected.push_back(Out(name));
        EXPECT_EQ(FileConversion(job.files[0], job).ExpectedOutputs(), expected);
    }
}

// Names the library would read as formats, frame selections, globs, brace lists or options.
// Decoys that a glob or a scene number could reach must stay untouched.
TEST_F(FileConversionTest, NamesConvertLiterally)
{
    record.askBeforeOverwrite = 0;
    const std::vector<std::string> names = {
        "scene%d", "pct%%", "hex%x", "png:coder", "frame[0]", "keep?", "star*", "{a,b}", "with space",
        "-dash", "new\nline", "bad\xff\xfe",
    };
    ASSERT_TRUE(WriteTestImage(In("plain.png"), 40, 20));
    const std::string image = ReadFileBytes(In("plain.png"));
    std::vector<std::string> files;
    for (const std::string& name : names) {
        files.push_back(In(name + ".png"));
        ASSERT_TRUE(WriteFileBytes(files.back(), image));
    }
    const std::vector<std::string> decoys = {"keep1.png", "star.png", "a.png", "b.png", "scene0.png", "frame.png", "coder.png"};
    for (const std::string& decoy : decoys)
        ASSERT_TRUE(WriteFileBytes(Out(decoy), "decoy"));
    Run(files);
    EXPECT_EQ(target.Succeeded(), static_cast<int>(names.size()));
    for (const std::string& name : names)
        EXPECT_EQ(Width(Out(name + ".png")), 10) << name;
    for (const std::string& decoy : decoys)
        EXPECT_EQ(ReadFileBytes(Out(decoy)), "decoy") << decoy;
    EXPECT_EQ(ReadFileBytes(In("plain.png")), image);
    EXPECT_TRUE(StagingLeftovers(Out()).empty());
}

// Folders named like this one cannot be made with one call: the path is longer than the system
// takes in a single name.
std::string MakeDeepFolder(const std::string& root, std::size_t minLength)
{
    const std::string level(200, 'd');
    std::string path = root;
    int fd = open(root.c_str(), O_DIRECTORY | O_RDONLY);
    while (path.size() < minLength && fd >= 0) {
        mkdirat(fd, level.c_str(), 0755);
        const int next = openat(fd, level.c_str(), O_DIRECTORY | O_RDONLY);
        close(fd);
        fd = next;
        path += "/" + level;
    }
    if (fd >= 0)
        close(fd);
    return path;
}

TEST_F(FileConversionTest, PathsTheLibraryWouldCutFailThatFileOnly)
{
    record.changeFolder = 0;
    record.askBeforeOverwrite = 0;
    const std::string deep = MakeDeepFolder(dir.Path(), 4096);
    ASSERT_GE(deep.size(), 4096u);
    const std::vector<std::string> files = MakeSources(1);
    Run({deep + "/x.png", files[0]});
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, true}};
    EXPECT_EQ(target.results, expected);
}

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A real small PNG whose header is changed to declare a canvas its few bytes cannot hold.
std::string PngDeclaring(const std::string& png, std::uint32_t width, std::uint32_t height)
{
    std::string patched = png;
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the chunk's CRC follows
    // its 13 data bytes.
    PutBigEndian(patched, 16, width);
    PutBigEndian(patched, 20, height);
    PutBigEndian(patched, 29, Crc32(patched.substr(12, 17)));
    return patched;
}

TEST_F(FileConversionTest, HugeDeclaredCanvasesFailQuicklyAndTheRunGoesOn)
{
    const std::vector<std::string> good = MakeSources(1);
    const std::string png = ReadFileBytes(good[0]);
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    // Each past a limit of the decoding workers: one side past the width, and sides within them
    // but more pixels than the area and the disk cache allow. A canvas within every limit (30000 x
    // 30000) is real work: the library fills a disk cache of gigabytes before the data runs out.
    ASSERT_TRUE(WriteFileBytes(In("wide.png"), PngDeclaring(png, 1000000, 10)));
    ASSERT_TRUE(WriteFileBytes(In("area.png"), PngDeclaring(png, 50000, 50000)));
    Run({In("wide.png"), In("area.png"), good[0]});
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {2, true}};
    EXPECT_EQ(target.results, expected);
    EXPECT_FALSE(std::filesystem::exists(Out("wide.png")));
    EXPECT_FALSE(std::filesystem::exists(Out("area.png")));
}

// Drawings that pull in other files: an SVG would embed any image on the disk it names, and
// MVG or MSL would read and delete files. None of these coders is available to the program.
TEST_F(FileConversionTest, DrawingsCannotReachOtherFiles)
{
    record.resize = 0;
    const std::string secret = In("secret.png");
    ASSERT_TRUE(WriteTestImage(secret, 8, 8));
    const std::string svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"8\" height=\"8\">"
                            "<image xlink:href=\"" + secret + "\" width=\"8\" height=\"8\"/></svg>";
    const std::string mvg = "push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 'ephemeral:" + secret +
                            "'\npop graphic-context\n";
    const std::string msl = "<?xml version=\"1.0\"?><image><read filename=\"ephemeral:" + secret + "\"/></image>";
    const std::vector<std::pair<std::string, std::string>> drawings = {
        {"drawing.svg", svg}, {"svg-as.png", svg}, {"vector.mvg", mvg}, {"mvg-as.png", mvg}, {"script.msl", msl},
    };
    std::vector<std::string> files;
    for (const auto& [name, text] : drawings) {
        files.push_back(In(name));
        ASSERT_TRUE(WriteFileBytes(files.back(), text));
    }
    Run(files);
    EXPECT_EQ(target.results.size(), drawings.size());
    EXPECT_EQ(target.Succeeded(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
    EXPECT_EQ(Width(secret), 8);
}

}  // namespace

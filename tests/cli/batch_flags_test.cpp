/*
 * Sets up fresh source pictures, runs the command on them and reduces what it leaves to text that
 * tests can compare. A run over fresh sources rebuilds the folders, adds the input folder as the
 * last argument and takes a snapshot of the result. Records of shared runs stay out of the
 * snapshot.
 */
#include "batch_flags_test.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>

#include "core/imaging/imaging_bridge.h"
#include "support/test_images.h"

// 24 * 365 * 31 = 271560 whole hours from the file clock's epoch. With no fraction of a second to
// lose in the file system, the equality test in Take can hold.
const std::filesystem::file_time_type kSourceTime = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 31));

std::string PixelText(const std::string& path)
{
    const ImagePtr image = ProbeImage(path, false);
    // OutputFolderTest::Outputs compares with this exact word to fall back to a file's bytes, so
    // change both together.
    if (!image)
        return "unreadable";
    // SignatureImage hashes the pixels and stores the result as the "signature" property, so it
    // has to run before the property is read.
    SignatureImage(image.get());
    const char* signature = GetImageProperty(image.get(), "signature");
    return std::to_string(image->columns) + "x" + std::to_string(image->rows) + " " + (signature ? signature : "");
}

std::vector<std::string> NotConvertedLines(const std::string& err)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The prefix is 30 characters long. Text after the last newline is not looked at, so an
    // unfinished line is not reported.
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        if (err.compare(start, 30, "kestrova-batch: not converted:") == 0)
            lines.push_back(err.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::pair<int, int> Totals(const std::string& line)
{
    // A number that is not found stays -1: a line with only "Succeeds:3" gives {3, -1}.
    std::pair<int, int> totals{-1, -1};
    std::sscanf(line.c_str(), "Succeeds:%d, Fails:%d", &totals.first, &totals.second);
    return totals;
}

void BatchFlagsTest::SetUp()
{
    // The base class fills the whole record with its own values, so it has to run before the
    // changes below.
    KestrovaBatchTest::SetUp();
    record.matchLongSides = 1;
    record.keepAspect = 0;
    record.noEnlarge = 0;
    record.rename = 1;
    SetFieldText(record.renamePattern, "*_k");
    workingFolder = dir.Path();
}

void BatchFlagsTest::FreshSources()
{
    // "other" is removed but not made again; Take skips a folder that is missing.
    for (const char* folder : {"in", "out", "other"})
        std::filesystem::remove_all(dir.Path(folder));
    std::filesystem::create_directory(dir.Path("in"));
    std::filesystem::create_directory(Out());
    for (const auto& [name, width, height] : {std::tuple{"a.jpg", 40, 20}, std::tuple{"b.jpg", 20, 40}}) {
        ASSERT_TRUE(WriteTestImage(dir.Path("in/") + name, width, height));
        // Set after the picture is written, since writing gives the file a new time.
        std::filesystem::last_write_time(dir.Path("in/") + name, kSourceTime);
    }
}

Snapshot BatchFlagsTest::Take() const
{
    Snapshot files;
    for (const char* folder : {"in", "out", "other"}) {
        if (!std::filesystem::exists(dir.Path(folder)))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path(folder)))
            if (entry.is_regular_file() && !IsShareRecordName(entry.path().filename().string()))
                files[std::filesystem::relative(entry.path(), dir.Path()).string()] =
                    PixelText(entry.path().string()) +
                    (entry.last_write_time() == kSourceTime ? " source time" : " new time");
    }
    return files;
}

Snapshot BatchFlagsTest::RunOnFreshSources(std::vector<std::string> args)
{
    FreshSources();
    args.push_back(dir.Path("in"));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return Take();
}

std::vector<std::string> BatchFlagsTest::Listing() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        names.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

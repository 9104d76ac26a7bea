#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <gtest/gtest.h>

#include "core/decoding/decoder_pool.h"
#include "core/failures/failure_text.h"
#include "core/imaging/imaging_bridge.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"
#include "core/run/convert_worker.h"
#include "core/run/run_job.h"
#include "recording_observer.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

// Sources in <tmp>/in, outputs in <tmp>/out as PNG, sources shrunk to fit 10x10.
class ConvertFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(In());
        std::filesystem::create_directory(Out());
        record = DefaultProjectConfig();
        SetFieldText(record.outputFormat.extension, "png");
        SetFieldText(record.outputFolder, Out());
        record.newWidth = 10;
        record.newHeight = 10;
    }

    // Some tests make names Qt cannot spell and paths longer than one system call takes, which
    // the temp folder's own cleanup cannot remove; this walks by folder handles instead.
    void TearDown() override { RemoveContents(open(dir.Path().c_str(), O_DIRECTORY | O_RDONLY)); }

    static void RemoveContents(int folder)
    {
        if (folder < 0)
            return;
        DIR* listing = fdopendir(folder);
        if (!listing) {
            close(folder);
            return;
        }
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (unlinkat(folder, name.c_str(), 0) != 0) {
                RemoveContents(openat(folder, name.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW));
                unlinkat(folder, name.c_str(), AT_REMOVEDIR);
            }
        }
        closedir(listing);
    }

    std::string In(const std::string& name = {}) const { return name.empty() ? dir.Path("in") : dir.Path("in/" + name); }
    std::string Out(const std::string& name = {}) const { return name.empty() ? dir.Path("out") : dir.Path("out/" + name); }

    // n sources of 40x20 named src0.png, src1.png, ...
    std::vector<std::string> MakeSources(int n)
    {
        std::vector<std::string> files;
        for (int i = 0; i < n; ++i) {
            files.push_back(In("src" + std::to_string(i) + ".png"));
            EXPECT_TRUE(WriteTestImage(files.back(), 40, 20));
        }
        return files;
    }

    // A run as the dialog starts it: the job planned, then the worker, converting up to
    // `parallelFiles` files at a time (0: one per core).
    void Run(const std::vector<std::string>& files)
    {
        ConvertWorker(PrepareJob(record, files, options), target, stop.get_token(), parallelFiles, abort.get_token());
    }

    // The outputs of one source run alone; none, and a failure, when it is not converted.
    std::vector<std::string> Convert(const std::string& source)
    {
        target = RecordingObserver{};
        Run({source});
        if (target.finished.size() != 1 || target.finished[0].outcome != FileOutcome::Converted) {
            ADD_FAILURE() << source << ": " << (target.finished.empty() ? "no result" : FailureText(target.finished[0].failure));
            return {};
        }
        return target.finished[0].written;
    }

    // A source <tmp>/in/`name` written by the library's convert from `args`.
    std::string Make(const std::string& name, std::vector<std::string> args)
    {
        args.insert(args.begin(), "convert");
        args.push_back(In(name));
        EXPECT_TRUE(RunConvertCommand(args)) << name;
        return In(name);
    }

    static int Width(const std::string& path)
    {
        const ImagePtr image = ProbeImage(path, true);
        return image ? static_cast<int>(image->columns) : 0;
    }

    static int Height(const std::string& path)
    {
        const ImagePtr image = ProbeImage(path, true);
        return image ? static_cast<int>(image->rows) : 0;
    }

    // Anything of ours the staging left behind in a folder.
    // Once the idle decoders let go of their staging folders, as at the end of a run.
    static std::vector<std::string> StagingLeftovers(const std::string& folder)
    {
        DecoderPool::Shared().ReleaseStaging();
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find("kestrova-part") != std::string::npos)
                left.push_back(entry.path().string());
        return left;
    }

    TempDir dir;
    ProjectConfig record{};
    OutputOptions options;
    RecordingObserver target;
    std::stop_source stop;
    std::stop_source abort;
    int parallelFiles = 0;
};

// One file at a time, and more files side by side than these machines have cores.
inline constexpr int kParallelSettings[] = {1, 3};

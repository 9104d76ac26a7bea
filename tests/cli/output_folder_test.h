#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "batch_flags_test.h"
#include "support/test_images.h"

// Runs whose results are read back from the output folder by name.
class OutputFolderTest : public KestrovaBatchTest {
protected:
    // Every file of the output folder `folder` (below the test's out/) but the shares' records:
    // its pixels, or its bytes when it is no image.
    std::map<std::string, std::string> Outputs(const std::string& folder = {}) const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Out(folder))) {
            if (!entry.is_regular_file() || IsShareRecordName(entry.path().filename().string()))
                continue;
            const std::string pixels = PixelText(entry.path().string());
            files[std::filesystem::relative(entry.path(), Out(folder)).string()] =
                pixels == "unreadable" ? ReadFileBytes(entry.path().string()) : pixels;
        }
        return files;
    }

    void FreshOutputs(const std::map<std::string, std::string>& existing = {})
    {
        std::filesystem::remove_all(Out());
        std::filesystem::create_directory(Out());
        for (const auto& [name, bytes] : existing) {
            std::filesystem::create_directories(std::filesystem::path(Out(name)).parent_path());
            ASSERT_TRUE(WriteFileBytes(Out(name), bytes));
        }
    }

    // Pictures of the sizes given, at their paths below the test's in/; their paths in that order.
    std::vector<std::string> WritePictures(const std::vector<std::tuple<std::string, int, int>>& pictures)
    {
        std::vector<std::string> files;
        for (const auto& [name, width, height] : pictures) {
            files.push_back(dir.Path("in/" + name));
            std::filesystem::create_directories(std::filesystem::path(files.back()).parent_path());
            EXPECT_TRUE(WriteTestImage(files.back(), width, height));
        }
        return files;
    }

    // A list of `files`, one a line.
    std::string List(const std::vector<std::string>& files)
    {
        std::string text;
        for (const std::string& file : files)
            text += file + "\n";
        const std::string path = dir.Path("list");
        EXPECT_TRUE(WriteFileBytes(path, text));
        return path;
    }
};

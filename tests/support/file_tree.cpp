/*
 * Makes images whose names need not match their format, and folders; filesystem errors come back
 * as false.
 */
#include "support/file_tree.h"

#include <filesystem>
#include <system_error>

#include "support/test_images.h"

namespace {

bool WriteInFormat(const std::string& path, const std::string& extension, int width, int height)
{
    // The staging name ends in the wanted extension and sits in the target's folder, so the rename
    // need not move data between file systems.
    const std::string staging = path + ".staging." + extension;
    if (!WriteTestImage(staging, width, height))
        return false;
    std::error_code error;
    std::filesystem::rename(staging, path, error);
    return !error;
}

}  // namespace

bool WriteImageAs(const std::string& path, int width, int height)
{
    return WriteInFormat(path, "png", width, height);
}

bool WriteTiffAs(const std::string& path)
{
    return WriteInFormat(path, "tif", 40, 30);
}

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    // Returns false for a folder that already exists, so the error code alone tells a failure.
    std::filesystem::create_directories(path, error);
    return !error;
}

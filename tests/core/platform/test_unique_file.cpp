#include "core/platform/unique_file.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// Files a killed process left behind carry its process id, which a later process may get again:
// such leftovers must neither be taken nor keep us from finding a name.
TEST(CreateUniqueFile, NamesAreUniqueBeyondTheProcessId)
{
    TempDir dir;
    const std::string pid = std::to_string(getpid());
    for (int n = 1; n <= 1000; ++n)
        ASSERT_TRUE(WriteFileBytes(dir.Path("part-" + pid + "-" + std::to_string(n) + ".png"), "left over"));
    const UniqueFile first = CreateUniqueFile(dir.Path(), "part", ".png");
    const UniqueFile second = CreateUniqueFile(dir.Path(), "part", ".png");
    ASSERT_TRUE(first.handle);
    ASSERT_TRUE(second.handle);
    EXPECT_NE(first.path, second.path);
    for (const UniqueFile* file : {&first, &second}) {
        EXPECT_TRUE(file->path.starts_with(dir.Path("part-" + pid + "-"))) << file->path;
        EXPECT_TRUE(file->path.ends_with(".png")) << file->path;
        EXPECT_EQ(std::filesystem::file_size(file->path), 0u);
    }
}

}  // namespace

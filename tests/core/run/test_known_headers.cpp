// A file listed and then converted is read for its header once; one changed since is read afresh.
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "convert_fixture.h"
#include "core/files/batch_loader.h"
#include "support/watched_decoder.h"

namespace {

std::vector<std::string> PathsOf(const FileEntryArray& rows)
{
    std::vector<std::string> paths;
    for (const FileEntry& row : rows)
        paths.push_back(row.szPath);
    return paths;
}

off_t SizeOf(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

class KnownHeadersTest : public ConvertFixture {};

TEST_F(KnownHeadersTest, ListedFilesAreReadOnceAndChangedOnesAfresh)
{
    const std::vector<std::string> files = MakeSources(3);
    WatchedDecoders decoders;
    const std::vector<std::string> listed = PathsOf(LoadPathsForBatch({In()}));
    ASSERT_EQ(listed, files);
    // Made anew after the load, of another size and shape: its listed header no longer holds.
    const off_t before = SizeOf(files[1]);
    ASSERT_TRUE(WriteTestImage(files[1], 20, 80));
    ASSERT_NE(SizeOf(files[1]), before);
    Run(listed);
    EXPECT_EQ(Width(Out("src0.png")), 10);
    EXPECT_EQ(Height(Out("src0.png")), 5);
    EXPECT_EQ(Width(Out("src1.png")), 3);
    EXPECT_EQ(Height(Out("src1.png")), 10);
    EXPECT_EQ(Width(Out("src2.png")), 10);
    const std::map<std::string, int> reads{{files[0], 1}, {files[1], 2}, {files[2], 1}};
    EXPECT_EQ(decoders.log.Counts(), reads);
}

}  // namespace

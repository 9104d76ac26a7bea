#include "core/platform/link_walk.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Links the user made, followed as the kernel follows them: relative targets from the link's own
// folder, ".." from where a link led, chains, parts that do not exist yet.
TEST(WalkLinks, FollowsTheUsersOwnLinksAsTheKernelDoes)
{
    TempDir dir;
    const std::string base = fs::canonical(dir.Path()).native();
    fs::create_directories(base + "/sets/deep");
    fs::create_directory_symlink("sets/deep", base + "/deep");
    fs::create_symlink("../web.opf", base + "/sets/deep/up.opf");
    fs::create_symlink(base + "/deep/up.opf", base + "/chain.opf");
    fs::create_symlink("loop.opf", base + "/loop.opf");
    const struct {
        std::string path;
        std::string target;
        int error = 0;
    } cases[] = {
        {base + "/chain.opf", base + "/sets/web.opf"},
        {base + "/deep/.././web.opf", base + "/sets/web.opf"},  // ".." from where the link led
        {base + "/deep/new/../x.opf", base + "/sets/deep/new/../x.opf"},  // the kernel says ENOENT
        {base + "/deep/", base + "/sets/deep/"},
        {base + "/loop.opf", "", ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const LinkWalk walk = WalkLinks(c.path);
        EXPECT_EQ(walk.target, c.target);
        EXPECT_EQ(walk.error, c.error);
        EXPECT_EQ(walk.refusedLink, "");
    }
}

}  // namespace

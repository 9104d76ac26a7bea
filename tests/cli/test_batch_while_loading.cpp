// kestrova-batch given PATHs converts while the list still loads: what a run leaves and says is
// what the same run leaves and says when it waits for the whole list first.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "batch_flags_test.h"
#include "support/test_images.h"

namespace {

// What a run is compared with: the same PATHs into an output folder that is still to be made,
// which no file can convert ahead of (the run's checks make it), or, where outputs are there
// before the run, the files of the list given with --files-from, which is never loaded.
enum class Reference { FolderMissing, FileList };

struct LoadingCase {
    const char* name;
    std::vector<std::pair<std::string, bool>> extra;  // more files below the test's folder: a picture, or not one
    std::vector<std::string> args;
    std::vector<std::string> paths;  // below the test's folder
    Reference reference;
    std::vector<std::string> listed;  // the list of a FileList reference
    int exitCode;
    std::string lastLine;
};

std::string WithoutLine(std::string text, const std::string& line)
{
    if (const auto at = text.find(line); at != std::string::npos)
        text.erase(at, line.size());
    return text;
}

class BatchWhileLoadingTest : public BatchFlagsTest {
protected:
    Outcome RunCase(const LoadingCase& run, bool reference, Snapshot& left)
    {
        FreshSources();
        for (const auto& [name, picture] : run.extra)
            EXPECT_TRUE(picture ? WriteTestImage(dir.Path(name), 30, 30) : WriteFileBytes(dir.Path(name), "no picture"));
        std::vector<std::string> args{"--settings", settings};
        args.insert(args.end(), run.args.begin(), run.args.end());
        if (reference && run.reference == Reference::FileList) {
            std::string list;
            for (const std::string& name : run.listed)
                list += dir.Path(name) + "\n";
            EXPECT_TRUE(WriteFileBytes(dir.Path("list"), list));
            args.insert(args.end(), {"--files-from", dir.Path("list")});
        } else {
            if (reference)
                std::filesystem::remove_all(Out());
            for (const std::string& path : run.paths)
                args.push_back(dir.Path(path));
        }
        Outcome outcome = Run(args);
        left = Take();
        if (reference && run.reference == Reference::FolderMissing)
            outcome.err = WithoutLine(outcome.err, "kestrova-batch: creating output folder \"" + Out() + "\"\n");
        return outcome;
    }

    std::string settings;
};

// Names, pixels, dates, every line on stdout and stderr and the exit code, for lists with
// pictures the load leaves out, numbers, clashes between files, outputs already there, and a check
// that refuses the run over the name of a file late in the list.
TEST_F(BatchWhileLoadingTest, ARunGoesAsItWouldAfterTheWholeLoad)
{
    settings = SaveRecord();
    const std::string longName = "in/" + std::string(250, 'z') + ".png";
    const LoadingCase cases[] = {
        {"a folder, a damaged file in it, numbers", {{"in/c.jpg", false}, {"in/d.png", true}}, {"--rename=n_#"},
         {"in"}, Reference::FolderMissing, {}, 0, "Succeeds:3, Fails:0"},
        {"PATHs, one refused and one missing, numbers",
         {{"in/c.jpg", false}},
         {"--rename=x_##"},
         {"in/b.jpg", "in/c.jpg", "in/nothere.png", "in/a.jpg"},
         Reference::FolderMissing,
         {},
         1,
         "Succeeds:2, Fails:2"},
        {"two sources, one output", {{"in/a.png", true}}, {}, {"in"}, Reference::FolderMissing, {}, 1,
         "Succeeds:2, Fails:1"},
        {"a later file's name too long", {{longName, true}}, {}, {"in"}, Reference::FolderMissing, {}, 2, ""},
        {"an output there, kept", {{"out/a_k.png", true}}, {"--overwrite", "no"}, {"in"}, Reference::FileList,
         {"in/a.jpg", "in/b.jpg"}, 0, "Succeeds:2, Fails:0"},
        {"an output there, replaced", {{"out/a_k.png", true}}, {"--overwrite", "yes"}, {"in"}, Reference::FileList,
         {"in/a.jpg", "in/b.jpg"}, 0, "Succeeds:2, Fails:0"},
        {"an output there, both kept", {{"out/a_k.png", true}}, {"--overwrite", "keep-both"}, {"in"},
         Reference::FileList, {"in/a.jpg", "in/b.jpg"}, 0, "Succeeds:2, Fails:0"},
        {"beside the sources, an output that a later file reads", {{"in/a.png", true}}, {"-o", "in", "--no-rename"},
         {"in"}, Reference::FileList, {"in/a.jpg", "in/a.png", "in/b.jpg"}, 1, "Succeeds:2, Fails:1"},
    };
    for (const LoadingCase& run : cases) {
        SCOPED_TRACE(run.name);
        Snapshot loading, waiting;
        const Outcome streamed = RunCase(run, false, loading);
        const Outcome whole = RunCase(run, true, waiting);
        EXPECT_EQ(streamed.exitCode, run.exitCode) << streamed.err;
        if (!run.lastLine.empty()) {
            EXPECT_EQ(streamed.LastLine(), run.lastLine);
        }
        EXPECT_EQ(streamed.exitCode, whole.exitCode);
        EXPECT_EQ(streamed.out, whole.out);
        EXPECT_EQ(streamed.err, whole.err);
        EXPECT_EQ(loading, waiting);
        // Nothing staged is left, whatever the run did with what it converted ahead.
        for (const auto& [path, pixels] : loading)
            EXPECT_EQ(path.find("kestrova-part"), std::string::npos) << path;
    }
}

}  // namespace

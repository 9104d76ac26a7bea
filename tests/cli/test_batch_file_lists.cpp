// kestrova-batch --files-from: lists, their shares, and the JSON lines progress by list position.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "batch_flags_test.h"
#include "core/resources/string_table.h"
#include "support/test_images.h"

namespace {

// A list is the run's order as it stands: nothing sorted or searched, relative names from the
// current folder, empty lines skipped. A name that cannot be converted (missing, a folder) keeps
// its position and fails in the run, so the numbers after it do not move, and a name given twice
// collides with itself by position. The shares of the list, run one after the other, leave the
// files of one run over it, with the same reasons and totals that add up to its totals: numbers,
// collisions and a relative output folder (from the whole list's first file) come from the whole
// list. A share with no file ends with 0.
TEST_F(BatchFlagsTest, TheSharesOfAFileListAddUpToOneRunOverIt)
{
    record.changeFolder = 1;
    SetFieldText(record.outputFolder, "rel");
    const std::string settings = SaveRecord();
    const std::string list = dir.Path("list");
    const std::string listed = "in/sub/z.png\n" + dir.Path("in/b.jpg") + "\n\nin/missing.png\nin/c 1.png\nin\nin/b.jpg\nin/a.jpg\n";
    ASSERT_TRUE(WriteFileBytes(list, listed));
    const std::string rel = dir.Path("in/sub/rel/");
    const auto makeSources = [&] {
        FreshSources();
        std::filesystem::create_directory(dir.Path("in/sub"));
        ASSERT_TRUE(WriteTestImage(dir.Path("in/sub/z.png"), 16, 8));
        ASSERT_TRUE(WriteTestImage(dir.Path("in/c 1.png"), 30, 30));
    };
    for (const std::string naming : {"--rename=n_##", "--no-rename"}) {
        SCOPED_TRACE(naming);
        const std::vector<std::string> args{"--settings", settings, naming, "--fit", "10x10", "--files-from", list};
        makeSources();
        const Outcome one = Run(args);
        const Snapshot whole = Take();
        if (naming == "--no-rename") {
            EXPECT_EQ(one.LastLine(), "Succeeds:4, Fails:3");
            EXPECT_NE(one.err.find(dir.Path("in/b.jpg") + ": " + rel + "b.png is also the output of " +
                                   dir.Path("in/b.jpg") + ", earlier in this run\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(one.LastLine(), "Succeeds:5, Fails:2");
            EXPECT_EQ(SizeOf(rel + "N_01.png"), "10x5");
            EXPECT_EQ(SizeOf(rel + "N_02.png"), "5x10");
            EXPECT_EQ(SizeOf(rel + "N_04.png"), "10x10");
            EXPECT_EQ(SizeOf(rel + "N_06.png"), "5x10");
            EXPECT_EQ(SizeOf(rel + "N_07.png"), "10x5");
        }
        EXPECT_NE(one.err.find("kestrova-batch: not converted: " + dir.Path("in") + ": not a regular file\n"),
                  std::string::npos);
        EXPECT_EQ(one.exitCode, 1);

        makeSources();
        std::pair<int, int> summed{0, 0};
        std::vector<std::string> reasons;
        for (const std::string share : {"1/3", "2/3", "3/3"}) {
            std::vector<std::string> shareArgs = args;
            shareArgs.insert(shareArgs.end(), {"--shard", share});
            const Outcome shareRun = Run(shareArgs);
            EXPECT_EQ(shareRun.exitCode, share == "1/3" ? 0 : 1) << shareRun.err;
            summed.first += Totals(shareRun.LastLine()).first;
            summed.second += Totals(shareRun.LastLine()).second;
            const std::vector<std::string> lines = NotConvertedLines(shareRun.err);
            reasons.insert(reasons.end(), lines.begin(), lines.end());
        }
        std::sort(reasons.begin(), reasons.end());
        EXPECT_EQ(Take(), whole);
        EXPECT_EQ(summed, Totals(one.LastLine()));
        EXPECT_EQ(reasons, NotConvertedLines(one.err));

        std::vector<std::string> emptyShare = args;
        emptyShare.insert(emptyShare.end(), {"--shard", "8/8"});
        const Outcome empty = Run(emptyShare);
        EXPECT_EQ(empty.exitCode, 0) << empty.err;
        EXPECT_EQ(empty.out, "Succeeds:0, Fails:0\n");
        EXPECT_EQ(Take(), whole);
    }

    // A dry run of a share shows its files only, judged against the whole list.
    makeSources();
    const Outcome dry = Run({"--settings", settings, "--no-rename", "--files-from", list, "--shard", "3/3", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_EQ(dry.out, "would create " + dir.Path("in/sub/rel") + "\n" + dir.Path("in/missing.png") + " -> " + rel +
                           "missing.png (new)\n" + dir.Path("in/b.jpg") + " -> " + rel + "b.png (also written by " +
                           dir.Path("in/b.jpg") + ")\nNew:1, Existing:0, Colliding:1\n");
    EXPECT_EQ(dry.err, "kestrova-batch: would not convert: " + dir.Path("in/b.jpg") + ": " + rel +
                           "b.png is also the output of " + dir.Path("in/b.jpg") + ", earlier in this run\n");
}

// The shares of one run carry the id of its plan: the list's names in order and every setting,
// whatever run options (the share, the jobs, the progress) come with them. A share whose own plan
// has another id is refused before it writes anything, naming both ids and what differs; without
// --settings or --defaults a share would take its machine's stored settings and is refused.
TEST_F(BatchFlagsTest, ASharePlannedForAnotherListOrOtherSettingsIsRefused)
{
    FreshSources();
    const std::string settings = SaveRecord();
    const auto listOf = [&](const std::string& name, const std::string& names) {
        EXPECT_TRUE(WriteFileBytes(dir.Path(name), names));
        return dir.Path(name);
    };
    const std::string list = listOf("list", "in/a.jpg\nin/b.jpg\n");
    const auto idOf = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "--plan-id");
        const Outcome printed = Run(args);
        EXPECT_EQ(printed.exitCode, 0) << printed.err;
        EXPECT_EQ(printed.err, "");
        EXPECT_TRUE(std::regex_match(printed.out, std::regex("[0-9a-f]{16}-[0-9a-f]{16}\n"))) << printed.out;
        return printed.out.substr(0, printed.out.size() - 1);
    };
    const std::vector<std::string> run{"--settings", settings, "--files-from", list};
    const std::string id = idOf(run);
    EXPECT_TRUE(std::filesystem::is_empty(Out()));
    std::vector<std::string> withRunOptions = run;
    withRunOptions.insert(withRunOptions.end(), {"--shard", "2/3", "--jobs", "2", "--overwrite", "no", "--progress=jsonl"});
    EXPECT_EQ(idOf(withRunOptions), id);

    struct Variant {
        std::vector<std::string> args;
        bool otherList;
    };
    const Variant variants[] = {
        {{"--settings", settings, "--files-from", listOf("turned", "in/b.jpg\nin/a.jpg\n")}, true},
        {{"--settings", settings, "--files-from", listOf("longer", "in/c.jpg\nin/a.jpg\nin/b.jpg\n")}, true},
        {{"--settings", settings, "--files-from", listOf("spaced", "in/a.jpg \nin/b.jpg\n")}, true},
        {{"--settings", settings, "--files-from", listOf("joined", "in/a.jpgin/b.jpg\n")}, true},
        {{"--settings", settings, "--fit", "12x12", "--files-from", list}, false},
        {{"--settings", settings, "--rename", "x_##", "--files-from", list}, false},
        {{"--settings", settings, "--strip", "--files-from", list}, false},
        {{"--defaults", "--files-from", list}, false},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(Joined(variant.args));
        const std::string other = idOf(variant.args);
        EXPECT_EQ(other.substr(0, 16) == id.substr(0, 16), !variant.otherList) << other << " " << id;
        EXPECT_EQ(other.substr(17) == id.substr(17), variant.otherList) << other << " " << id;

        std::vector<std::string> share = variant.args;
        share.insert(share.end(), {"--shard", "1/2", "--plan-id", id});
        const Outcome refused = Run(share);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, "kestrova-batch: --plan-id " + id + ": this run's plan is " + other + ", of " +
                                   (variant.otherList ? "another list" : "other settings") +
                                   "; give it the list and the options its plan id was printed for\n");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }

    std::vector<std::string> share = run;
    share.insert(share.end(), {"--shard", "2/2", "--plan-id=" + id, "--quiet"});
    const Outcome agreed = Run(share);
    EXPECT_EQ(agreed.exitCode, 0) << agreed.err;
    EXPECT_EQ(SizeOf(Out("b_K.png")), "10x10");

    const BadValueCase cases[] = {
        {{"--files-from", list, "--shard", "1/2"},
         "--shard needs --settings FILE or --defaults: the stored settings of each machine's desktop program may "
         "differ, and every share must convert alike"},
        {{"--settings", settings, "--plan-id", dir.Path("in/a.jpg")},
         "--plan-id is the id of a list's plan: give --files-from"},
        {{"--settings", settings, "--files-from", list, "--plan-id=" + id.substr(1)},
         "--plan-id \"" + id.substr(1) + "\": give the id that --plan-id printed for the run"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "kestrova-batch: " + c.message);
        EXPECT_EQ(outcome.out, "");
    }
}

// With --null a name may hold a line end; a list read from standard input works as a file does.
// A list that cannot be read, or that would be read as other names, is refused before the run.
TEST_F(BatchFlagsTest, NulSeparatedListsAndListsThatAreRefused)
{
    FreshSources();
    ASSERT_TRUE(WriteTestImage(dir.Path("in/new\nline.png"), 8, 8));
    const std::string names = std::string("in/new\nline.png\0", 16) + dir.Path("in/a.jpg") + '\0';
    Outcome outcome = Run({"--settings", SaveRecord(), "--null", "--files-from", "-", "--quiet"}, names);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "Succeeds:2, Fails:0\n");
    EXPECT_EQ(SizeOf(Out("new\nline_K.png")), "10x10");
    EXPECT_EQ(SizeOf(Out("a_K.png")), "10x10");

    FreshSources();
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, "in/a.jpg\n"));
    ASSERT_TRUE(WriteFileBytes(dir.Path("empty-list"), "\n\n"));
    const BadValueCase cases[] = {
        {{"--files-from", "-"}, "cannot read the file list \"-\": it holds a NUL byte; give --null for names that end with one"},
        {{"--files-from", dir.Path("none")}, "cannot read the file list \"" + dir.Path("none") + "\": No such file or directory"},
        {{"--files-from", dir.Path("in")}, "cannot read the file list \"" + dir.Path("in") + "\": Is a directory"},
        {{"--files-from", "-", "--overwrite", "ask"},
         "--overwrite ask answers on standard input, which --files-from - reads: give yes, no or keep-both"},
        {{"--files-from", list, "--shard", "1/2", "--rename", "x_$y_#"},
         "--shard: the rename pattern \"x_$y_#\" has date or time tokens, which would follow each machine's clock; "
         "write the date into the pattern instead"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args{"--settings", SaveRecord()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        outcome = Run(args, names);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "kestrova-batch: " + c.message);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
    outcome = Run({"--settings", SaveRecord(), "--files-from", dir.Path("empty-list")});
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, Text(IDS_NO_FILES) + "\n");
}

// Each line is one JSON object: a started and a finished event per file of the share, by its
// position in the whole list, then the totals. A name that is not UTF-8 still makes valid JSON.
TEST_F(BatchFlagsTest, JsonLinesProgressGivesAnEventALineAndTheTotals)
{
    FreshSources();
    record.askBeforeOverwrite = 1;
    const std::string odd = dir.Path("in/odd\xff\"q.png");
    ASSERT_TRUE(WriteTestImage(odd, 8, 8));
    ASSERT_TRUE(WriteFileBytes(Out("b_K.png"), "an earlier output"));
    const std::string list = dir.Path("list");
    ASSERT_TRUE(WriteFileBytes(list, dir.Path("in/a.jpg") + '\0' + odd + '\0' + dir.Path("in/none.png") + '\0' +
                                         dir.Path("in/b.jpg") + '\0'));
    std::vector<std::string> args{"--settings", SaveRecord(), "--overwrite", "no", "--files-from", list, "--null",
                                  "--progress=jsonl"};

    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(NotConvertedLines(outcome.err).size(), 2u) << outcome.err;
    EXPECT_EQ(QString::fromUtf8(outcome.out).toUtf8().toStdString(), outcome.out) << "not UTF-8";
    std::vector<QJsonObject> events;
    for (const QString& line : QString::fromUtf8(outcome.out).split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        events.push_back(document.object());
    }
    ASSERT_EQ(events.size(), 9u) << outcome.out;
    const char* outcomes[] = {"converted", "converted", "failed", "skipped"};
    for (int position = 1; position <= 4; ++position) {
        const QJsonObject& started = events[static_cast<std::size_t>(2 * position - 2)];
        const QJsonObject& finished = events[static_cast<std::size_t>(2 * position - 1)];
        EXPECT_EQ(started["event"].toString(), "started");
        EXPECT_EQ(finished["event"].toString(), "finished");
        EXPECT_EQ(started["position"].toInt(), position);
        EXPECT_EQ(finished["position"].toInt(), position);
        EXPECT_EQ(finished["input"], started["input"]);
        EXPECT_EQ(finished["outcome"].toString(), outcomes[position - 1]);
    }
    EXPECT_EQ(events[0]["input"].toString().toStdString(), dir.Path("in/a.jpg"));
    EXPECT_EQ(events[1]["written"].toArray(), QJsonArray{QString::fromStdString(Out("a_K.png"))});
    EXPECT_EQ(events[2]["input"].toString(), QString::fromStdString(dir.Path("in/odd")) + QChar(0xFFFD) + "\"q.png");
    EXPECT_EQ(events[3]["reason"].toString(), "");
    EXPECT_NE(events[5]["reason"].toString().indexOf("No such file"), -1);
    EXPECT_EQ(events[7]["reason"].toString(), "an existing file was kept");
    EXPECT_EQ(events[7]["kept"].toString().toStdString(), Out("b_K.png"));
    EXPECT_EQ(events[8], (QJsonObject{{"event", "totals"}, {"converted", 2}, {"failed", 1}, {"skipped", 1}, {"not_started", 0}, {"stopped", false}}));

    args.insert(args.end(), {"--shard", "2/2"});
    const Outcome share = Run(args);
    std::vector<int> positions;
    for (const QString& line : QString::fromUtf8(share.out).split('\n', Qt::SkipEmptyParts))
        if (const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object(); event["event"] == "started")
            positions.push_back(event["position"].toInt());
    EXPECT_EQ(positions, (std::vector<int>{2, 4}));
}

}  // namespace

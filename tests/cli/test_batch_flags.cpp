// kestrova-batch's command-line flags: what each changes, what is saved, and what is refused.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QString>

#include "batch_flags_test.h"
#include "core/record/application_identity.h"
#include "core/resources/string_table.h"
#include "core/settings/settings_file.h"

namespace {

// Runs kestrova-batch through Run with tables of command lines and checks the exit status, the
// printed text and the files left behind. Accepted flags are judged by equivalence: a case pairs
// its flags with a change made directly to a ProjectConfig or OutputOptions, and both ways must
// end in the same outputs or the same saved settings. Refused command lines must give status 2 and
// the expected message, in most tests with the output folder still empty. Edits to the fixture's
// record have to come before SaveRecord or Store, since the runs read what those wrote.
TEST_F(KestrovaBatchTest, BadCommandLinesAreRefusedWithUsage)
{
    // The cases are a value outside a flag's choices, an unknown flag, a flag without its value,
    // and settings commands given a path they do not take. None of them depends on a.png existing.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--overwrite", "maybe", "a.png"}, {"--frobnicate"}, {"--settings"}, {"--show-settings", "a.png"},
             {"--save-settings", "x.opf", "a.png"}, {"--save-settings"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.err.find("usage: kestrova-batch"), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

// Pairs a command line with the record edit that must have the same effect. The edit is a
// std::function so that lambdas that capture a path and lambdas that capture nothing fit in one
// table.
struct FlagCase {
    std::vector<std::string> flags;
    std::function<void(ProjectConfig&)> change;  // the same in the settings file
};

// No expected sizes or names are spelled out. Each case converts fresh sources twice, once with
// the base file plus flags and once with an edited settings file, and compares the two snapshots.
// A new flag needs only a row whose lambda makes the equivalent edit.
TEST_F(BatchFlagsTest, EachFlagGivesTheOutputsOfTheSameChangeInASettingsFile)
{
    // An absolute path, used as the expected folder for both "-o other" and "--output=" with the
    // full path, so a relative folder on the command line has to resolve to this same place.
    const std::string other = dir.Path("other");
    const FlagCase cases[] = {
        {{"-o", "other"}, [&](ProjectConfig& r) { SetFieldText(r.outputFolder, other); }},
        {{"--output=" + other}, [&](ProjectConfig& r) { SetFieldText(r.outputFolder, other); }},
        {{"--beside"}, [](ProjectConfig& r) { r.changeFolder = 0; }},
        {{"--beside", "--no-beside"}, [](ProjectConfig&) {}},
        {{"--format", "JPEG"}, [](ProjectConfig& r) { r.formatIndex = 0; }},
        {{"--format", "tiff"}, [](ProjectConfig& r) { r.formatIndex = 4; }},
        {{"--format", "same"}, [](ProjectConfig& r) { r.changeFormat = 0; }},
        {{"--fit", "30x15"},
         [](ProjectConfig& r) {
             // --fit means more than a size: it also turns off long-side matching, keeps the
             // aspect ratio and forbids enlarging, so all five fields have to change together.
             r.newWidth = 30;
             r.newHeight = 15;
             r.matchLongSides = 0;
             r.keepAspect = 1;
             r.noEnlarge = 1;
         }},
        {{"--long-sides", "--fit", "30X15", "--stretch", "--enlarge"},
         [](ProjectConfig& r) {
             // Only the size changes here, because the explicit switches win over the three that
             // --fit would set, whether they stand before it (--long-sides) or after it
             // (--stretch, --enlarge). The capital X in 30X15 is accepted as well.
             r.newWidth = 30;
             r.newHeight = 15;
         }},
        {{"--no-long-sides", "--no-stretch", "--no-enlarge"},
         [](ProjectConfig& r) {
             // The same three switches that --fit implies, given alone, so the size stays the
             // record's own.
             r.matchLongSides = 0;
             r.keepAspect = 1;
             r.noEnlarge = 1;
         }},
        {{"--scale", "50%"}, [](ProjectConfig& r) { r.resizeMode = Percentage; r.scale = 0.5f; }},
        {{"--scale", "1.5"}, [](ProjectConfig& r) { r.resizeMode = Percentage; r.scale = 1.5f; }},
        {{"--side", "long:25"}, [](ProjectConfig& r) { r.resizeMode = OneSide; r.side = LongSide; r.sidePixels = 25; }},
        {{"--side=Height:8"}, [](ProjectConfig& r) { r.resizeMode = OneSide; r.side = Height; r.sidePixels = 8; }},
        {{"--no-resize"}, [](ProjectConfig& r) { r.resize = 0; }},
        {{"--rename", "$p_##", "--start", "7"},
         [](ProjectConfig& r) {
             SetFieldText(r.renamePattern, "$p_##");
             r.sequenceStart = 7;
         }},
        {{"--no-rename"}, [](ProjectConfig& r) { r.rename = 0; }},
        {{"--keep-dates"}, [](ProjectConfig& r) { r.keepDateTime = 1; }},
    };
    // Written once and reused by all cases. The edited records go to changed.opf instead, so no
    // case alters the base of the next.
    const std::string base = SaveRecord();
    // The baseline that shows whether a flag did anything. Without it, a flag ignored in both runs
    // would still give two equal snapshots.
    const Snapshot unchanged = RunOnFreshSources({"--settings", base});
    ASSERT_EQ(unchanged.size(), 4u);
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(Joined(c.flags));
        std::vector<std::string> args{"--settings", base};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Snapshot flagged = RunOnFreshSources(args);

        // A fresh copy for each case, so edits do not pile up from one row to the next.
        ProjectConfig changed = record;
        c.change(changed);
        const std::string changedPath = dir.Path("changed.opf");
        // The settings file is the record's raw bytes, sizeof changed of them. This works only
        // while ProjectConfig keeps its data inside itself, with no pointers or owned memory.
        ASSERT_TRUE(WriteFileBytes(changedPath, std::string(reinterpret_cast<const char*>(&changed), sizeof changed)));
        const Snapshot fromFile = RunOnFreshSources({"--settings", changedPath});
        EXPECT_EQ(flagged, fromFile);
        EXPECT_EQ(flagged.size(), 4u);
        // The one pair that cancels itself out: the later --no-beside undoes --beside, so its
        // outputs must equal the baseline and the inequality is not asked of it.
        if (c.flags != std::vector<std::string>{"--beside", "--no-beside"}) {
            EXPECT_NE(flagged, unchanged);
        }
    }
}

// The stored settings are ignored with --defaults, and --save-settings writes the record with the
// flags over it.
TEST_F(BatchFlagsTest, DefaultsIgnoreTheStoreAndFlagsAreSavedWithTheRecord)
{
    Store();
    // Matches whole lines only: "newWidth = 10" is not found in "newWidth = 100". The line end put
    // before the output lets its first line match too.
    const auto shown = [](const Outcome& outcome, const std::string& line) {
        return ("\n" + outcome.out).find("\n" + line + "\n") != std::string::npos;
    };

    // With no settings flag the stored record is shown, width 10; the same command with --defaults
    // must show 640 instead, although the store is still there.
    EXPECT_TRUE(shown(Run({"--show-settings"}), "newWidth = 10"));
    const Outcome defaults = Run({"--show-settings", "--defaults"});
    EXPECT_TRUE(shown(defaults, "newWidth = 640"));
    EXPECT_TRUE(shown(defaults, "formatIndex = 0"));

    const std::string saved = dir.Path("saved.opf");
    // Flags of several kinds go over the defaults in one save, so that one flag undoing another's
    // field would show up in the reload.
    const Outcome save = Run({"--save-settings", saved, "--defaults", "--fit", "30x15", "--format", "png", "-o", "other",
                              "--rename", "x#", "--start", "9", "--keep-dates", "--no-ask-overwrite"});
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const Outcome reloaded = Run({"--show-settings", "--settings", saved});
    // The relative folder "other" is saved as a full path, and --format png sets both the index
    // and the extension. No flag touched scale, so its 0.5 shows that the rest of the defaults was
    // saved too.
    for (const std::string& line : std::vector<std::string>{
             "newWidth = 30", "newHeight = 15", "formatIndex = 5", "outputFormat.extension = png",
          "outputFolder = " + dir.Path("other"), "rename = 1", "renamePattern = x#", "sequenceStart = 9",
          "keepDateTime = 1", "askBeforeOverwrite = 0", "scale = 0.5"})
        EXPECT_TRUE(shown(reloaded, line)) << line << "\n" << reloaded.out;
}

// The change gets both the record and the options because one flag can reach into both: --format
// png sets the record's formatIndex to 5 and clears the options' format name.
struct OptionFlagCase {
    std::vector<std::string> flags;
    std::function<void(ProjectConfig&, OutputOptions&)> change;  // to the stored settings
};

// The output-option flags go over the stored options as the record flags go over the record,
// whatever their order; the saved file holds what --show-settings shows.
TEST_F(BatchFlagsTest, OutputOptionFlagsGoOverTheStoredOptionsAndAreSaved)
{
    record.formatIndex = 0;  // JPEG's row, which webp and avif ride on
    OutputOptions stored;
    stored.format = "webp";
    // The two qualities differ so that a value put in the wrong format's field is noticed. The
    // switches below are stored as on, which gives the --no- flags something to turn off.
    stored.jpegQuality = 90;
    stored.webpQuality = 40;
    stored.progressive = true;
    stored.metadata = MetadataPolicy::Remove;
    stored.toSrgb = true;
    Store(stored);
    using Record = ProjectConfig;
    using Options = OutputOptions;
    // --quality goes to the format that the whole line ends with, not the one named before it:
    // "--quality 55 --format avif" sets avifQuality, and with png and then webp the 80 lands in
    // webpQuality. The quality "default" is kept as 0. Among the metadata flags the last one
    // counts, so the row ending in --strip leaves the stored Remove as it was.
    const OptionFlagCase cases[] = {
        {{}, [](Record&, Options&) {}},
        {{"--quality", "75"}, [](Record&, Options& o) { o.webpQuality = 75; }},
        {{"--format", "JPEG", "--quality=default"}, [](Record&, Options& o) { o.format.clear(); o.jpegQuality = 0; }},
        {{"--quality", "55", "--format", "avif"}, [](Record&, Options& o) { o.format = "avif"; o.avifQuality = 55; }},
        {{"--format", "png", "--quality", "80", "--format", "webp"}, [](Record&, Options& o) { o.webpQuality = 80; }},
        {{"--format", "png"}, [](Record& r, Options& o) { r.formatIndex = 5; o.format.clear(); }},
        {{"--format", "same"}, [](Record& r, Options& o) { r.changeFormat = 0; o.format.clear(); }},
        {{"--no-progressive", "--no-srgb", "--keep-metadata"},
         [](Record&, Options& o) {
             o.progressive = false;
             o.toSrgb = false;
             o.metadata = MetadataPolicy::Keep;
         }},
        {{"--strip", "--strip-all"}, [](Record&, Options& o) { o.metadata = MetadataPolicy::RemoveAll; }},
        {{"--strip-all", "--keep-metadata", "--strip"}, [](Record&, Options&) {}},
        {{"--defaults", "--progressive", "--srgb", "--strip-all", "--quality", "30"},
         [](Record& r, Options& o) {
             // --defaults drops the stored options along with the record. The format is then JPEG
             // rather than the stored webp, which is why the 30 goes to jpegQuality.
             r = DefaultProjectConfig();
             o = {};
             o.jpegQuality = 30;
             o.progressive = true;
             o.metadata = MetadataPolicy::RemoveAll;
             o.toSrgb = true;
         }},
    };
    const std::string saved = dir.Path("saved.opf");
    for (const OptionFlagCase& c : cases) {
        SCOPED_TRACE(Joined(c.flags));
        std::vector<std::string> args{"--save-settings", saved};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Outcome save = Run(args);
        ASSERT_EQ(save.exitCode, 0) << save.err;

        // Both expectations start from what was stored, so a field that the row does not name must
        // come through unchanged, such as webpQuality 40 when avif is chosen.
        ProjectConfig expectedRecord = record;
        OutputOptions expected = stored;
        c.change(expectedRecord, expected);
        ProjectConfig read = DefaultProjectConfig();
        OutputOptions readOptions;
        ASSERT_TRUE(ReadSettingsFile(read, readOptions, saved));
        // The options are compared whole, but of the record only the two format fields below, the
        // ones these flags edit apart from --defaults.
        EXPECT_EQ(readOptions, expected);
        EXPECT_EQ(read.formatIndex, expectedRecord.formatIndex);
        EXPECT_EQ(read.changeFormat, expectedRecord.changeFormat);

        // Swaps the leading "--save-settings", saved pair for --show-settings and keeps the flags:
        // "--save-settings saved --quality 75" becomes "--show-settings --quality 75". Store plus
        // flags must print the same text as the file saved from them.
        args.erase(args.begin(), args.begin() + 2);
        args.insert(args.begin(), "--show-settings");
        EXPECT_EQ(Run(args).out, Run({"--show-settings", "--settings", saved}).out);
    }

    // Run after all the saves and without flags, so it also shows that saving to a file left the
    // store alone. The avif quality was never set and prints as "default".
    const std::string shown = Run({"--show-settings"}).out;
    EXPECT_NE(shown.find("\noptions.format = webp\noptions.jpegQuality = 90\noptions.webpQuality = 40\n"
                         "options.avifQuality = default\noptions.progressive = 1\noptions.metadata = remove\n"
                         "options.toSrgb = 1\n"),
              std::string::npos)
        << shown;
}

// A quality belongs to the format the outputs get, as the whole command line and the settings
// leave it: where that format has none, the flag is refused before anything is run or saved.
TEST_F(BatchFlagsTest, AQualityForOutputsWithoutOneIsRefused)
{
    Store();  // PNG outputs
    const std::string a = Source("a.png");
    const std::string saved = dir.Path("saved.opf");
    const std::string keepsFormats = "--quality: the outputs keep their sources' formats; choose one with --format";
    // The last --format decides here too: webp followed by same is refused although webp has a
    // quality. "--quality default" is refused for bmp as well, and the settings commands are
    // checked just like a run.
    const BadValueCase cases[] = {
        {{"--quality", "80", a}, "--quality: png outputs have no quality setting (jpg, webp and avif have one)"},
        {{"--quality", "default", "--format", "bmp", "--show-settings"},
         "--quality: bmp outputs have no quality setting (jpg, webp and avif have one)"},
        {{"--format", "webp", "--quality", "80", "--format", "same", "--save-settings", saved}, keepsFormats},
        {{"--defaults", "--format", "same", "--quality", "80", a}, keepsFormats},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exitCode, 2);
        // The whole error text is compared, so this refusal prints its one line without the usage
        // text that follows the bad values in the next test.
        EXPECT_EQ(outcome.err, "kestrova-batch: " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

// Each row leaves out the input path, which the loop appends. That path is itself what the
// --files-from row is refused for, and the other rows must be refused for their flags although an
// input was given.
TEST_F(BatchFlagsTest, BadValuesAreRefusedNamingTheFlagBeforeAnythingRuns)
{
    const std::string a = Source("a.png");
    // Longer than a Linux path can be: such a text would be cut, so it is refused.
    const std::string longText(4095, 'x');
    // These shared endings keep the rows short. The part before them differs by row and must quote
    // the value exactly as it was typed.
    const std::string pixels = "give WIDTHxHEIGHT in pixels, each from 1 to 999999999";
    const std::string factor = "give a factor from 0.01 to 99999.00 (0.5 halves each side) or a percentage such as 50%";
    const std::string side = "give width, height, long or short, a colon and pixels from 1 to 999999999 (long:800)";
    const std::string quality = "give a whole number from 1 to 100, or default for the library's choice";
    const std::string share = "give K/N, whole numbers with 1 <= K <= N (2/8: the second of eight shares)";
    const std::string check = "--check prints the missing outputs and converts nothing: give it without --dry-run, "
                              "--plan-id alone or --progress jsonl";
    // Many rows sit just outside a limit: 1000000000 is one above the largest size, 1025 one above
    // the most jobs, and 4/3 asks for a share past the last. For the long folders, "/" plus 4095
    // letters makes 4096 characters, while the relative one has only 4080 and is refused once
    // joined to the current folder, as the full path in its message shows.
    const BadValueCase cases[] = {
        {{"--fit", "0x10"}, "--fit \"0x10\": " + pixels},
        {{"--fit", "1000000000x10"}, "--fit \"1000000000x10\": " + pixels},
        {{"--fit", "800"}, "--fit \"800\": " + pixels},
        {{"--fit", "+8x8"}, "--fit \"+8x8\": " + pixels},
        {{"--scale", "0.001"}, "--scale \"0.001\": " + factor},
        {{"--scale", "100000"}, "--scale \"100000\": " + factor},
        {{"--scale", "half"}, "--scale \"half\": " + factor},
        {{"--scale", "0%"}, "--scale \"0%\": " + factor},
        {{"--side", "diagonal:10"}, "--side \"diagonal:10\": " + side},
        {{"--side", "long:0"}, "--side \"long:0\": " + side},
        {{"--side", "long"}, "--side \"long\": " + side},
        {{"--format", "heic"},
         "--format \"heic\": not an output format; use jpg, jpeg, bmp, gif, jp2, jpeg2000, tif, tiff, png, ico, icon, "
         "webp, avif, or same"},
        {{"--quality", "0"}, "--quality \"0\": " + quality},
        {{"--quality", "101"}, "--quality \"101\": " + quality},
        {{"--quality=best"}, "--quality \"best\": " + quality},
        {{"--rename", "x/#"}, "--rename \"x/#\": " + Text(IDS_RENAME_HAS_SEPARATOR)},
        {{"--rename", "plain"}, "--rename \"plain\": " + Text(IDS_RENAME_NEEDS_TOKEN)},
        {{"--rename", longText + "#"}, "--rename: Rename format \"" + longText + "#\" is too long."},
        {{"--start", "0"}, "--start \"0\": give the first number, from 1 to 999999999"},
        {{"--start", "1e3"}, "--start \"1e3\": give the first number, from 1 to 999999999"},
        {{"-o", ""}, "-o needs a folder"},
        {{"--output", "/" + longText}, "--output: Output folder \"/" + longText + "\" is too long."},
        {{"-o", longText.substr(0, 4080)}, "-o: Output folder \"" + dir.Path(longText.substr(0, 4080)) + "\" is too long."},
        {{"--fit", "10x10", "--side", "long:5"}, "--fit and --side choose different resizing: give one of them"},
        {{"--no-resize", "--scale", "2"}, "--no-resize and --scale choose different resizing: give one of them"},
        {{"--defaults", "--settings", "x.opf"}, "--settings and --defaults both choose the settings: give one of them"},
        {{"--dry-run", "--save-settings", "x.opf"}, "--save-settings takes no paths and no run options"},
        {{"--shard", "0/3"}, "--shard \"0/3\": " + share},
        {{"--shard", "4/3"}, "--shard \"4/3\": " + share},
        {{"--shard", "1/-2"}, "--shard \"1/-2\": " + share},
        {{"--shard", "2"}, "--shard \"2\": " + share},
        {{"--jobs", "0"}, "--jobs \"0\": give a whole number from 1 to 1024"},
        {{"--jobs", "1025"}, "--jobs \"1025\": give a whole number from 1 to 1024"},
        {{"--progress", "xml"}, "--progress \"xml\": give text or jsonl"},
        {{"--quiet", "--progress", "jsonl"}, "--quiet and --progress jsonl both choose the progress output: give one of them"},
        {{"--progress=jsonl", "--dry-run"}, "--dry-run prints lines of its own: --progress jsonl goes with a run"},
        {{"--check", "--dry-run"}, check},
        {{"--check", "--progress=jsonl"}, check},
        {{"--check", "--save-settings", "x.opf"}, "--save-settings takes no paths and no run options"},
        {{"--files-from", "list"}, "--files-from names the files of the run: give no PATH with it"},
        {{"--null"}, "--null is about the list of --files-from: give that too"},
        {{"--shard", "1/2"},
         "--shard needs --files-from: the shares split one list, which every machine reads in the same order"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.push_back(a);
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 2);
        // Only the first line is compared, because the usage text comes after it; the next check
        // wants that text to start on a line of its own.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "kestrova-batch: " + c.message);
        EXPECT_NE(outcome.err.find("\nusage: kestrova-batch"), std::string::npos);
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

TEST_F(BatchFlagsTest, VersionHelpAndFormatNames)
{
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The expected text is built from the same ApplicationVersion, so a new version number needs
    // no edit here.
    EXPECT_EQ(version.out, std::string("kestrova-batch (Kestrova) ") + ApplicationVersion() + "\n");
    // Only the start is fixed, digits, a dot and digits; whatever follows is left free.
    EXPECT_TRUE(QString::fromUtf8(ApplicationVersion()).contains(QRegularExpression("^[0-9]+\\.[0-9]+")));

    const Outcome help = Run({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    // The leading line ends tie the headings to the start of a line, so the same word inside a
    // sentence of the help does not count. --dry-run may stand anywhere.
    for (const char* topic : {"\nSettings", "\nOutput:", "\nResize", "\nNames:", "\nRun:", "\nExit status:", "--dry-run"})
        EXPECT_NE(help.out.find(topic), std::string::npos) << topic;

    const Outcome formats = Run({"--list-formats"});
    // Order and aliases are compared exactly. The "heic" refusal in the bad values test spells out
    // the same names, so a new format name has to be added in both places.
    EXPECT_EQ(formats.out, "jpg\njpeg\nbmp\ngif\njp2\njpeg2000\ntif\ntiff\npng\nico\nicon\nwebp\navif\nsame\n");
}

}  // namespace

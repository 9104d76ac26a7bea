// kestrova-batch's presets: --list-presets, --preset over the stored settings, and what it may not
// be given with.
#include <filesystem>
#include <string>
#include <vector>

#include <QSettings>

#include "kestrova_batch_test.h"
#include "core/presets/preset.h"

namespace {

// Runs kestrova-batch on presets held in a store file and checks its exit code, its output and the
// images it leaves. StorePresets writes the store in QSettings' array layout, HalfWebp builds the
// user preset put there, and each test then starts the program through Run. Where a test uses that
// preset, the store has to be on disk before Run, because the file is how the program learns of
// it.
class BatchPresetsTest : public KestrovaBatchTest {
protected:
    // The desktop program's presets section holding `presets`, as the window saves them.
    void StorePresets(const std::vector<Preset>& presets)
    {
        QSettings store(QString::fromStdString(dir.Path("config/tarn-eko Kstrova 1.2/Kestrova.conf")),
                        QSettings::IniFormat);
        // QSettings numbers array entries from 1 on disk, so index 0 becomes PRESETS/1/Name, and
        // endArray() records the size.
        store.beginWriteArray(QStringLiteral("PRESETS"));
        for (std::size_t i = 0; i < presets.size(); ++i) {
            store.setArrayIndex(int(i));
            store.setValue(QStringLiteral("Name"), QString::fromStdString(presets[i].name));
            // The Record/ and Options/ prefixes keep the two sets of keys apart, so a key present
            // in both cannot overwrite the other's value.
            for (const auto& [key, value] : PresetRecordPairs(presets[i].config))
                store.setValue(QString::fromStdString("Record/" + key), QString::fromStdString(value));
            for (const auto& [key, value] : ToPairs(presets[i].options))
                store.setValue(QString::fromStdString("Options/" + key), QString::fromStdString(value));
        }
        store.endArray();
        // QSettings may hold changes back; sync() puts them in the file before the program looks
        // there and brings status() up to date. A failed assertion here leaves only this helper,
        // and the calling test goes on.
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }

    // Half the size, as WebP of quality 40, into whatever folder the settings say.
    static Preset HalfWebp()
    {
        ProjectConfig choices = DefaultProjectConfig();
        choices.formatIndex = 0;  // JPEG's row, which the options' format stands in for
        choices.resizeMode = Percentage;
        choices.scale = 0.5f;
        // A folder that must not be used: the converting test passes only if the stored output
        // folder wins over this one.
        SetFieldText(choices.outputFolder, "/nowhere");
        OutputOptions options;
        options.format = "webp";
        options.webpQuality = 40;
        return PresetOf("half webp", choices, options);
    }
};

TEST_F(BatchPresetsTest, ListPresetsNamesTheBuiltInOnesThenTheUsersOneALine)
{
    StorePresets({HalfWebp()});
    const Outcome outcome = Run({"--list-presets"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "web-2048\nemail-1024\nthumbnail-320\npng-lossless\nhalf webp\n");
    const Outcome completion = Run({"--list-values", "--preset"});
    EXPECT_EQ(completion.out, outcome.out);
}

// The preset's choices go over the stored record, whose output folder stays.
TEST_F(BatchPresetsTest, APresetsChoicesGoOverTheStoredSettings)
{
    Store();
    StorePresets({HalfWebp()});
    Source("a.png");
    const Outcome outcome = Run({"--preset", "half webp", dir.Path("in/a.png")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The preset's scale of 0.5 turns the 40x20 source into 20x10; the stored record alone would
    // give a PNG of width 10.
    EXPECT_EQ(SizeOf(Out("a.webp")), "20x10");
    EXPECT_FALSE(std::filesystem::exists(Out("a.png")));

    const Outcome builtIn = Run({"--preset=png-lossless", "--show-settings"});
    EXPECT_NE(builtIn.out.find("resize = 0"), std::string::npos) << builtIn.out;
    EXPECT_NE(builtIn.out.find("\noutputFolder = " + Out() + "\n"), std::string::npos) << builtIn.out;
    EXPECT_NE(builtIn.out.find("\naskBeforeOverwrite = 0\n"), std::string::npos) << builtIn.out;
}

TEST_F(BatchPresetsTest, ConflictingAndUnknownPresetsAreRefused)
{
    const std::string a = Source("a.png");
    ASSERT_TRUE(WriteFileBytes(dir.Path("list"), a + "\n"));
    // A preset does not count as named settings for --shard, so that case expects this message
    // although the preset exists.
    const std::string shard = "--shard needs --settings FILE or --defaults";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--preset", "web-2048", "--defaults", a}, "--preset and --defaults both choose the settings: give one of them"},
        {{"--settings", SaveRecord(), "--preset", "web-2048", a},
         "--preset and --settings both choose the settings: give one of them"},
        {{"--preset", "web-2048", "--files-from", dir.Path("list"), "--shard", "1/2"}, shard},
        {{"--preset", "no such", a}, "no preset is named \"no such\" (--list-presets names them)"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(Joined(args));
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 2);
        // The prefix "kestrova-batch: " is 16 characters long, so prefix and message are compared
        // and whatever is printed after them is ignored.
        EXPECT_EQ(outcome.err.substr(0, message.size() + 16), "kestrova-batch: " + message);
        EXPECT_TRUE(std::filesystem::is_empty(Out()));
    }
}

}  // namespace

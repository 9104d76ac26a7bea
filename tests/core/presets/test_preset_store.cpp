/*
 * Checks that user presets are kept in the application's settings, apart from the stored project
 * record, and come back after the built-in ones. A store reads the settings on Load and writes
 * them with each accepted change, so a second store that loads them stands in for a restart. The
 * tests share one settings storage, which the fixture clears around each of them.
 */
#include "core/presets/preset_store.h"

#include <gtest/gtest.h>

#include "support/store_test_support.h"

namespace {

class PresetStoreTest : public ::testing::Test {
protected:
    // Cleared before as well as after, since a run that was cut short leaves its settings behind
    // for the next one.
    void SetUp() override { ClearStoredSettings(); }
    void TearDown() override { ClearStoredSettings(); }

    // Choices in every part a preset holds, apart from the defaults and the built-in presets.
    static Preset Changed(const std::string& name)
    {
        ProjectConfig record = DefaultProjectConfig();
        record.keepDateTime = 1;
        record.resizeMode = Percentage;
        // 0.375 is 3/8, exact in a float, so its decimal text loses nothing.
        record.scale = 0.375f;
        record.rename = 1;
        SetFieldText(record.renamePattern, "web_#");
        record.sequenceStart = 7;
        OutputOptions options;
        options.format = "webp";
        options.webpQuality = 61;
        options.metadata = MetadataPolicy::RemoveAll;
        options.cropRatio = {16, 9};
        options.sharpen = Sharpen::Strong;
        return PresetOf(name, record, options);
    }

    static std::vector<std::string> Names(const PresetStore& store)
    {
        std::vector<std::string> names;
        for (const Preset& preset : store.Presets())
            names.push_back(preset.name);
        return names;
    }
};

TEST_F(PresetStoreTest, UserPresetsSurviveARestartWithEveryChoice)
{
    {
        // This store is gone before the next one loads, so what is found there can only have come
        // from the settings.
        PresetStore store;
        store.Load();
        ASSERT_EQ(store.Save(Changed("mine")), PresetRefusal::None);
        ASSERT_EQ(store.Save(Changed("second")), PresetRefusal::None);
        ASSERT_EQ(store.Rename("second", "renamed"), PresetRefusal::None);
    }
    PresetStore store;
    store.Load();
    // The renamed preset keeps its place in the order.
    EXPECT_EQ(Names(store), (std::vector<std::string>{"web-2048", "email-1024", "thumbnail-320", "png-lossless",
                                                      "mine", "renamed"}));
    const Preset* mine = store.Find("mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->builtIn);
    EXPECT_EQ(mine->options, Changed("mine").options);
    EXPECT_EQ(PresetRecordPairs(mine->config), PresetRecordPairs(Changed("mine").config));

    ASSERT_EQ(store.Remove("mine"), PresetRefusal::None);
    // Loaded while the first store still lives: Remove has reached the settings without waiting
    // for its destructor.
    PresetStore again;
    again.Load();
    EXPECT_EQ(again.Find("mine"), nullptr);
    EXPECT_NE(again.Find("renamed"), nullptr);
}

TEST_F(PresetStoreTest, PresetsLiveApartFromTheStoredRecords)
{
    ProjectStore records;
    records.LoadFromRegistry();
    ASSERT_TRUE(records.SaveToRegistry());
    PresetStore store;
    store.Load();
    ASSERT_EQ(store.Save(Changed("mine")), PresetRefusal::None);
    // Item 0 still has the size of one record and there is no item 1, so the preset was not
    // written among the records.
    EXPECT_EQ(ReadStoredItem(0).size(), qsizetype(kProjectConfigSize));
    EXPECT_TRUE(ReadStoredItem(1).isNull());
    QSettings settings;
    // QSettings counts array entries from 1 in its keys. The built-in presets are not stored, so
    // the user's first one is entry 1.
    EXPECT_EQ(settings.value("PRESETS/1/Name").toString(), "mine");
}

TEST_F(PresetStoreTest, RefusesNamesItCannotKeep)
{
    PresetStore store;
    store.Load();
    ASSERT_EQ(store.Save(Changed("mine")), PresetRefusal::None);
    ASSERT_EQ(store.Save(Changed("other")), PresetRefusal::None);
    EXPECT_EQ(store.Save(Changed("")), PresetRefusal::EmptyName);
    // One character over the limit, the shortest name that is too long.
    EXPECT_EQ(store.Save(Changed(std::string(kPresetNameLimit + 1, 'n'))), PresetRefusal::NameTooLong);
    EXPECT_EQ(store.Save(Changed("web-2048")), PresetRefusal::BuiltInName);
    EXPECT_EQ(store.Rename("mine", "other"), PresetRefusal::NameTaken);
    // Rename and Remove answer for a built-in preset as if it did not exist; only Save tells that
    // the name belongs to one.
    EXPECT_EQ(store.Rename("web-2048", "web"), PresetRefusal::NoSuchPreset);
    EXPECT_EQ(store.Remove("png-lossless"), PresetRefusal::NoSuchPreset);
    // No refused call changed the list: just "mine" and "other" follow the built-in presets.
    EXPECT_EQ(store.Presets().size(), BuiltInPresets().size() + 2);
}

TEST_F(PresetStoreTest, SavingUnderATakenNameReplacesThatPresetInPlace)
{
    PresetStore store;
    store.Load();
    ASSERT_EQ(store.Save(Changed("a")), PresetRefusal::None);
    ASSERT_EQ(store.Save(Changed("b")), PresetRefusal::None);
    Preset replaced = Changed("a");
    replaced.options.webpQuality = 20;
    ASSERT_EQ(store.Save(replaced), PresetRefusal::None);
    PresetStore again;
    again.Load();
    // Had the preset been removed and added again, "a" would now be last.
    EXPECT_EQ(Names(again).back(), "b");
    EXPECT_EQ(again.Find("a")->options.webpQuality, 20);
}

TEST_F(PresetStoreTest, APresetLeavesWhereOutputsGoAndTheSessionAlone)
{
    ProjectConfig record = DefaultProjectConfig();
    record.changeFolder = 0;
    record.preview = 0;
    SetFieldText(record.outputFolder, "/srv/out");
    SetFieldText(record.folderHistory[0], "/srv/old");
    SetFieldText(record.patternHistory[0], "old_#");
    OutputOptions options;
    options.outputFolder = std::string(300, 'f');
    // ApplyPreset changes the record in place, so the histories need a copy from before to be
    // compared with.
    const ProjectConfig before = record;

    ApplyPreset(Changed("mine"), record, options);
    // The pairs match although the output folders differ: they cover only what a preset holds.
    EXPECT_EQ(PresetRecordPairs(record), PresetRecordPairs(Changed("mine").config));
    EXPECT_EQ(options.outputFolder, std::string(300, 'f'));
    EXPECT_EQ(options.sharpen, Sharpen::Strong);
    EXPECT_EQ(record.changeFolder, 0);
    EXPECT_EQ(record.preview, 0);
    EXPECT_EQ(FieldText(record.outputFolder), "/srv/out");
    EXPECT_EQ(std::memcmp(record.folderHistory, before.folderHistory, sizeof before.folderHistory), 0);
    EXPECT_EQ(std::memcmp(record.patternHistory, before.patternHistory, sizeof before.patternHistory), 0);

    // Nor does a preset made of such choices carry them elsewhere.
    EXPECT_TRUE(PresetOf("x", record, options).options.outputFolder.empty());
}

TEST_F(PresetStoreTest, DamagedEntriesAreSkipped)
{
    {
        QSettings settings;
        settings.beginWriteArray("PRESETS");
        // An empty name, a built-in one, a good one and its duplicate: only the third entry may
        // load.
        const char* names[] = {"", "web-2048", "ok", "ok"};
        for (int i = 0; i < 4; ++i) {
            settings.setArrayIndex(i);
            settings.setValue("Name", names[i]);
            // Only the third entry has a usable width, so the 1200 expected below also shows that
            // the first "ok" wins over the second.
            settings.setValue("Record/NewWidth", i == 2 ? "1200" : "x");
            settings.setValue("Record/Scale", "not a number");
            settings.setValue("Options/JpegQuality", "300");
        }
        settings.endArray();
    }
    PresetStore store;
    store.Load();
    ASSERT_EQ(store.Presets().size(), BuiltInPresets().size() + 1);
    const Preset& ok = store.Presets().back();
    EXPECT_EQ(ok.name, "ok");
    EXPECT_EQ(ok.config.newWidth, 1200);
    // A damaged value costs only itself, not the whole entry: the scale falls back to its default
    // while the width is kept.
    EXPECT_EQ(ok.config.scale, DefaultProjectConfig().scale);
    // 300 is out of range for a quality and is dropped to 0, not cut to the nearest allowed value.
    EXPECT_EQ(ok.options.jpegQuality, 0);
}

}  // namespace

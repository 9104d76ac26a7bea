/*
 * Exercises the project store against the settings kept by QSettings, and against settings files.
 * A typical test plants raw items, lets a ProjectStore load them, and compares whole records as
 * bytes, so a change in a single field shows. Saves are checked by reading the items back past the
 * store. Restarts are played by building a second ProjectStore on the same stored data. The tests
 * share that one stored state, so the fixture clears it around them. The later ones replace the
 * store file itself with a pipe, a folder or a link, and have to take these away again.
 */
#include "core/settings/project_store.h"

#include <filesystem>

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "support/planted_link.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

namespace {

class ProjectStoreTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so items left by an aborted run cannot pass for a test's
    // own.
    void SetUp() override { ClearStoredSettings(); }
    void TearDown() override { ClearStoredSettings(); }

    // What a load falls back to when item 0 is missing, has the wrong size or may not be read: the
    // default record under this reserved name.
    static ProjectConfig SysRecord()
    {
        ProjectConfig config = DefaultProjectConfig();
        SetFieldText(config.name, "__sys__");
        return config;
    }
};

TEST_F(ProjectStoreTest, FirstStartMakesSysRecordAndStoresItAsItem0000)
{
    ProjectStore store;
    // No record exists until a load, so callers must expect null here.
    EXPECT_EQ(store.GetCurrent(), nullptr);
    EXPECT_TRUE(store.LoadFromRegistry());
    ASSERT_EQ(store.Records().size(), 1u);
    ASSERT_NE(store.GetCurrent(), nullptr);
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(SysRecord()));

    EXPECT_TRUE(store.SaveToRegistry());
    EXPECT_EQ(ReadStoredItem(0), BytesOf(SysRecord()));
    EXPECT_TRUE(ReadStoredItem(1).isNull());

    // The next start reads what the last one stored.
    store.GetCurrent()->newWidth = 1234;
    // Saving the edit made through GetCurrent() shows that the pointer leads to the stored record
    // itself and not to a copy.
    store.SaveToRegistry();
    ProjectStore restarted;
    restarted.LoadFromRegistry();
    ASSERT_EQ(restarted.Records().size(), 1u);
    EXPECT_EQ(restarted.GetCurrent()->newWidth, 1234);
}

TEST_F(ProjectStoreTest, SeveralRecordsRoundTripInOrder)
{
    const ProjectConfig originals[] = {SampleRecord("first", 100), SampleRecord("second", 200),
                                       SampleRecord("third", 300)};
    for (int n = 0; n < 3; ++n) {
        ProjectConfig stored = originals[n];
        // The number is put only into the stored copy; the comparison below is with AsStored() of
        // the untouched original, so it would show up if the load kept it.
        stored.fileList = 0xDEADBEEF;  // whatever a writer left there must never be used
        WriteStoredItem(n, BytesOf(stored));
    }

    ProjectStore store;
    store.LoadFromRegistry();
    ASSERT_EQ(store.Records().size(), 3u);
    int n = 0;
    for (const ProjectRecord& record : store.Records()) {
        EXPECT_EQ(BytesOf(record.config), BytesOf(AsStored(originals[n]))) << "record " << n;
        EXPECT_TRUE(record.fileList.empty());
        ++n;
    }
    // Addresses are compared, not contents: the current record is the first element of Records()
    // itself.
    EXPECT_EQ(store.GetCurrent(), &store.Records().front().config);

    // With the planted items gone, what is read back below can only come from this save.
    ClearStoredSettings();
    store.SaveToRegistry();
    for (n = 0; n < 3; ++n)
        EXPECT_EQ(ReadStoredItem(n), BytesOf(AsStored(originals[n]))) << "item " << n;
    EXPECT_TRUE(ReadStoredItem(3).isNull());
}

TEST_F(ProjectStoreTest, ReadingStopsAtTheFirstGap)
{
    const ProjectConfig first = SampleRecord("first", 100);
    const QByteArray third = BytesOf(SampleRecord("third", 300));
    WriteStoredItem(0, BytesOf(first));
    // Item 1 is left out on purpose, so item 2 is valid but lies behind the gap.
    WriteStoredItem(2, third);

    ProjectStore store;
    store.LoadFromRegistry();
    ASSERT_EQ(store.Records().size(), 1u);
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(first));

    store.GetCurrent()->newHeight = 777;
    store.SaveToRegistry();
    ProjectConfig expected = first;
    expected.newHeight = 777;
    EXPECT_EQ(ReadStoredItem(0), BytesOf(expected));
    EXPECT_TRUE(ReadStoredItem(1).isNull());
    EXPECT_EQ(ReadStoredItem(2), third);  // left alone, neither read nor deleted
}

TEST_F(ProjectStoreTest, FirstItemOfTheWrongSizeGivesSysRecordThatReplacesIt)
{
    const QByteArray good = BytesOf(SampleRecord("good", 100));
    // A record is 5036 bytes, and the size has to match exactly: these are one byte short (5035),
    // one byte long (5037) and empty.
    const QByteArray cases[] = {good.left(5035), good + QByteArray(1, 'x'), QByteArray()};
    for (const QByteArray& item0 : cases) {
        SCOPED_TRACE(item0.size());
        ClearStoredSettings();
        WriteStoredItem(0, item0);
        WriteStoredItem(1, good);  // a good value after a bad one is not looked at

        ProjectStore store;
        store.LoadFromRegistry();
        ASSERT_EQ(store.Records().size(), 1u);
        EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(SysRecord()));

        store.SaveToRegistry();
        EXPECT_EQ(ReadStoredItem(0), BytesOf(SysRecord()));
    }
}

TEST_F(ProjectStoreTest, RecordWithWrongSignatureIsTakenButNotSavedOrLoadedOver)
{
    ProjectConfig foreign = SampleRecord("foreign", 100);
    // The size is still right, so the load takes the record; only the signature differs from the
    // expected one.
    foreign.magic = 0x12345678;
    WriteStoredItem(0, BytesOf(foreign));

    ProjectStore store;
    store.LoadFromRegistry();
    ASSERT_EQ(store.Records().size(), 1u);
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(foreign));

    // Files refuse to work with such a record until a correct one is in place.
    TempDir dir;
    EXPECT_FALSE(store.SaveToFile(dir.Path("out.opf")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.Path("out.opf"))));
    const ProjectConfig good = SampleRecord("good", 200);
    ASSERT_TRUE(WriteFileBytes(dir.Path("good.opf"), StringBytesOf(good)));
    // The file itself is good. The refusal comes from the wrong signature of the record already in
    // memory, which a load would otherwise overwrite.
    EXPECT_FALSE(store.LoadFromFile(dir.Path("good.opf")));
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(foreign));
}

TEST_F(ProjectStoreTest, FileListLivesBesideTheRecord)
{
    ProjectStore store;
    EXPECT_EQ(store.GetCurrentFileList(), nullptr);
    store.LoadFromRegistry();
    ASSERT_NE(store.GetCurrentFileList(), nullptr);
    // The list holds paths of any length, while the record has a fixed size, so the two are
    // reached through separate getters.
    store.GetCurrentFileList()->assign({"/pics/a.jpg", "/pics/b.png"});

    // Stored and saved forms carry nothing of it.
    store.SaveToRegistry();
    EXPECT_EQ(ReadStoredItem(0), BytesOf(SysRecord()));
    TempDir dir;
    ASSERT_TRUE(store.SaveToFile(dir.Path("s.opf")));
    EXPECT_EQ(ReadFileBytes(dir.Path("s.opf")), StringBytesOf(SysRecord()));

    // Loading a settings file leaves the list alone.
    ProjectConfig withList = SampleRecord("other", 50);
    // A number from a file must not come through as a list: after the load the field reads 0, and
    // the list set above is still there.
    withList.fileList = 0xFFFFFFFF;
    ASSERT_TRUE(WriteFileBytes(dir.Path("t.opf"), StringBytesOf(withList)));
    ASSERT_TRUE(store.LoadFromFile(dir.Path("t.opf")));
    EXPECT_EQ(store.GetCurrent()->fileList, 0u);
    EXPECT_EQ(*store.GetCurrentFileList(), (std::vector<std::string>{"/pics/a.jpg", "/pics/b.png"}));

    // After this both getters return null again, as before the first load, and saving fails for
    // want of a current record.
    store.FreeAll();
    EXPECT_TRUE(store.Records().empty());
    EXPECT_EQ(store.GetCurrent(), nullptr);
    EXPECT_EQ(store.GetCurrentFileList(), nullptr);
    EXPECT_FALSE(store.SaveToFile(dir.Path("u.opf")));
}

TEST_F(ProjectStoreTest, AddProjectAppendsNamedDefaultRecordsAndRefusesLongNames)
{
    ProjectStore store;
    store.LoadFromRegistry();
    // The longest name that fits: 259 characters and the terminator fill the 260 bytes of the
    // field. One more character is refused and adds no record, so the size below is 2.
    EXPECT_TRUE(store.AddProject(std::string(259, 'n')));
    EXPECT_FALSE(store.AddProject(std::string(260, 'n')));
    ASSERT_EQ(store.Records().size(), 2u);
    ProjectConfig expected = DefaultProjectConfig();
    SetFieldText(expected.name, std::string(259, 'n'));
    EXPECT_EQ(BytesOf(store.Records().back().config), BytesOf(expected));
    EXPECT_EQ(store.GetCurrent(), &store.Records().front().config);  // appending keeps the current record
}

TEST_F(ProjectStoreTest, StoredSettingsAreTheRecordTheProgramWouldShow)
{
    // Nothing is stored yet, so the fallback record comes back, and item 0 must still be absent
    // afterwards.
    EXPECT_EQ(BytesOf(LoadStoredSettings().config), BytesOf(SysRecord()));
    EXPECT_TRUE(ReadStoredItem(0).isNull());  // reading never writes

    const ProjectConfig first = SampleRecord("first", 100);
    WriteStoredItem(0, BytesOf(first));
    // A second valid item shows that the first one is chosen, not the last.
    WriteStoredItem(1, BytesOf(SampleRecord("second", 200)));
    EXPECT_EQ(BytesOf(LoadStoredSettings().config), BytesOf(first));
}

// Where QSettings keeps the store is where the check before opening it looks.
TEST_F(ProjectStoreTest, StoreFileIsTheOneQSettingsUses)
{
    // Compared as file name bytes, since StoreFilePath() is handed to the file system calls and
    // not to Qt.
    EXPECT_EQ(StoreFilePath(), QFile::encodeName(QSettings().fileName()).toStdString());
    EXPECT_TRUE(StoreFilePath().ends_with("/tarn-eko Kstrova 1.2/Kestrova.conf"));
}

TEST_F(ProjectStoreTest, StoreThatIsNotARegularFileIsNeitherReadNorWritten)
{
    // A valid record is stored first, so getting the fallback record below shows that it was not
    // read.
    WriteStoredItem(0, BytesOf(SampleRecord("stored", 100)));
    const StoreFileAsPipe pipe;
    ASSERT_TRUE(pipe.made);
    EXPECT_EQ(StoreFileRefusal().kind, FailureKind::NotRegularFile);

    ProjectStore store;
    // A refused store still counts as loaded, with the fallback record in place; only Refused()
    // tells the two cases apart.
    EXPECT_TRUE(store.LoadFromRegistry());  // returns at once: the pipe is never opened
    EXPECT_TRUE(store.Refused());
    ASSERT_EQ(store.Records().size(), 1u);
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(SysRecord()));
    EXPECT_EQ(BytesOf(LoadStoredSettings().config), BytesOf(SysRecord()));

    store.GetCurrent()->newWidth = 4321;
    EXPECT_FALSE(store.SaveToRegistry());
    EXPECT_TRUE(pipe.StillThere());

    // A folder in its place is refused alike.
    pipe.Remove();
    std::filesystem::create_directory(StoreFilePath());
    EXPECT_EQ(StoreFileRefusal().kind, FailureKind::NotRegularFile);
    // The same store object is asked again, so the state of the path is what counts at the time of
    // the save.
    EXPECT_FALSE(store.SaveToRegistry());
    EXPECT_TRUE(std::filesystem::is_directory(StoreFilePath()));
    // Takes the folder away so that the store's path is free again for the clearing in TearDown.
    std::filesystem::remove(StoreFilePath());
}

TEST_F(ProjectStoreTest, StoreReachedThroughALinkIsUsedAsUsual)
{
    const ProjectConfig stored = SampleRecord("stored", 100);
    TempDir dir;
    const std::string real = dir.Path("real.conf");
    {
        // The inner block matters: QSettings writes pending values at the latest in its
        // destructor, so the file is complete before the link to it is used.
        QSettings settings(QString::fromStdString(real), QSettings::IniFormat);
        settings.setValue(StoredKey(0), BytesOf(stored));
    }
    std::filesystem::create_directories(std::filesystem::path(StoreFilePath()).parent_path());
    // Making a symlink fails if the name is taken; removing a name that does not exist is no
    // error.
    std::filesystem::remove(StoreFilePath());
    std::filesystem::create_symlink(real, StoreFilePath());

    ProjectStore store;
    store.LoadFromRegistry();
    EXPECT_FALSE(store.Refused());
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(stored));
    // Removes the link only; the file it leads to goes with the temporary folder.
    std::filesystem::remove(StoreFilePath());
}

}  // namespace

namespace {

// The store's folder shared and sticky, as /tmp is, with the store file a link to a file of the
// user's: planted there by someone else, the link is neither read nor written through; made by
// the user, it is used as usual.
TEST_F(ProjectStoreTest, StoreReachedThroughAPlantedLinkIsNeitherReadNorWritten)
{
    const std::string folder = std::filesystem::path(StoreFilePath()).parent_path();
    // The folder has to be made anew with the shared, sticky mode, so whatever is there goes
    // first.
    std::filesystem::remove_all(folder);
    if (!MakeSharedFolder(folder, geteuid()))
        GTEST_SKIP() << "no shared folder could be made";
    TempDir dir;
    const std::string victim = dir.Path("precious.conf");
    {
        QSettings settings(QString::fromStdString(victim), QSettings::IniFormat);
        settings.setValue(StoredKey(0), BytesOf(SampleRecord("victim", 100)));
    }
    // The whole file is kept as bytes, to prove later that a refused save changed nothing in it.
    const std::string before = ReadFileBytes(victim);
    if (!MakeLinkOf(kOtherUser, victim, StoreFilePath())) {
        // The shared folder stands in the store's real place, so it is removed on the way out of a
        // skipped test too.
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << kNeedsRoot;
    }

    EXPECT_EQ(StoreFileRefusal(), (Failure{.kind = FailureKind::PlantedLink, .path = StoreFilePath()}));
    ProjectStore store;
    store.LoadFromRegistry();
    EXPECT_EQ(store.Refusal().kind, FailureKind::PlantedLink);
    // The linked file holds a valid record, so the fallback record here means that the link was
    // not followed for reading.
    EXPECT_EQ(BytesOf(*store.GetCurrent()), BytesOf(SysRecord()));
    Failure why;
    EXPECT_FALSE(store.SaveToRegistry(&why));
    EXPECT_EQ(why.kind, FailureKind::PlantedLink);
    EXPECT_EQ(ReadFileBytes(victim), before);

    // lchown changes the owner of the link itself and not of its target; the group -1 leaves the
    // group as it is. From here on only the link's owner differs from the refused case.
    ASSERT_EQ(lchown(StoreFilePath().c_str(), geteuid(), gid_t(-1)), 0);
    ProjectStore own;
    own.LoadFromRegistry();
    EXPECT_FALSE(own.Refused());
    EXPECT_EQ(BytesOf(*own.GetCurrent()), BytesOf(SampleRecord("victim", 100)));
    own.GetCurrent()->newWidth = 4321;
    EXPECT_TRUE(own.SaveToRegistry());
    // Still a link, and the target's bytes differ: the save went through the link instead of
    // putting a new file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(StoreFilePath()));
    EXPECT_NE(ReadFileBytes(victim), before);
    std::filesystem::remove_all(folder);
}

TEST_F(ProjectStoreTest, OutputOptionsSurviveARestartBesideTheUnchangedRecord)
{
    ProjectStore store;
    store.LoadFromRegistry();
    OutputOptions options;
    options.jpegQuality = 85;
    options.progressive = true;
    options.toSrgb = true;
    *store.GetCurrentOptions() = options;
    ASSERT_TRUE(store.SaveToRegistry());
    EXPECT_EQ(ReadStoredItem(0), BytesOf(SysRecord()));  // the record's value stays 5036 bytes
    // The group name carries the item number, which ties the options to their record; the value is
    // compared as text.
    EXPECT_EQ(QSettings().value(QStringLiteral("OUTPUT_OPTIONS/item_0000/JpegQuality")).toString(),
              QStringLiteral("85"));

    ProjectStore restarted;
    restarted.LoadFromRegistry();
    EXPECT_EQ(*restarted.GetCurrentOptions(), options);
    // The read-only path has to find the same options as a full load.
    EXPECT_EQ(LoadStoredSettings().options, options);

    // Set back to the defaults, nothing of them stays stored.
    *restarted.GetCurrentOptions() = {};
    ASSERT_TRUE(restarted.SaveToRegistry());
    // A fresh object looks at the stored state. An empty key list means the save removed the old
    // keys instead of writing default values over them.
    QSettings settings;
    settings.beginGroup(QStringLiteral("OUTPUT_OPTIONS/item_0000"));
    EXPECT_TRUE(settings.childKeys().isEmpty());
}

}  // namespace

// The database files: names, reading rules, the local/external split and safe writing.
#include "library/musicdatabase.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace musicdatabase_test {

namespace {

// External is set from the argument and not worked out from the path, so a test that checks the
// split on writing must pass true for a song in an external folder.
TSong SongAt(const QString &fullPath, bool external = false, bool deleted = false) {
    TSong song;
    song.SetFullPath(fullPath);
    song.Artist = "Artist";
    song.External = external;
    song.Deleted = deleted;
    return song;
}

// Records are joined without header or separator, so record i starts at i * kSongRecordSize.
// Building the bytes here keeps the reading tests independent of WriteMusicDatabases.
QByteArray RecordsBytes(const std::vector<TSong> &songs) {
    QByteArray bytes;
    for (const TSong &song : songs) {
        const SongRecordBytes record = EncodeSongRecord(song);
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

// Lists the accepted records in file order; rejected ones do not show up, and the read status is
// dropped.
QStringList PathsIn(const QString &file) {
    SongFileRead read = ReadSongFile(file);
    QStringList paths;
    for (const TSong &song : read.Records)
        paths << song.FullPath();
    return paths;
}

// Each test works in its own temporary folder, with the config folder and the external folders
// side by side in it, so no database outlives its test.
class MusicDatabase : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Config() const { return Dir.path() + "/config"; }
    QString Folder(const QString &name) const { return Dir.path() + "/" + name; }
    // Only the config folder is made. External folders are left to the tests, because a folder
    // that is absent is itself a case.
    void SetUp() override { QDir().mkpath(Config()); }

    // Index 0 yields the names the tests look for: music.db in the config folder, unixmusic.db in
    // an external folder and Default_external.db for the copy. Every external folder passed in
    // starts enabled; a test that needs caching, listed or removed folders sets them afterwards.
    DatabaseSetup SetupOf(bool saveOnExternal, const QStringList &external = {}) const {
        DatabaseSetup setup;
        setup.ConfigDir = Config();
        setup.LibraryIndex = 0;
        setup.ChooserText = "Default";
        setup.SaveDbOnExternal = saveOnExternal;
        for (const QString &folder : external)
            setup.ExternalDirs.Add(folder, true);
        return setup;
    }
};

// library and copy are names inside the config folder, while external is a bare name, since that
// file is looked for in each external folder.
struct NameCase {
    int index;
    const char *chooser, *library, *external, *copy;
};
class DatabaseNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(DatabaseNames, FollowTheLibraryPosition) {
    const NameCase &c = GetParam();
    const DatabaseFileNames names = DatabaseNamesFor("/cfg", c.index, c.chooser);
    EXPECT_EQ(names.Library, QString("/cfg/") + c.library);
    EXPECT_EQ(names.ExternalName, c.external);
    EXPECT_EQ(names.Copy, QString("/cfg/") + c.copy);
}
// The position decides, not the text: index 0 gives music.db and index 1 work.db whatever the
// chooser shows, and only index 2 takes its name from the text, "Jazz" giving Jazz.db. The
// external name at index 0 has no underscore after "unix", unlike the others.
INSTANTIATE_TEST_SUITE_P(
    Libraries, DatabaseNames,
    ::testing::Values(NameCase{2, "Jazz", "Jazz.db", "unix_Jazz.db", "Jazz_external.db"},
                      NameCase{0, "Default", "music.db", "unixmusic.db", "Default_external.db"},
                      NameCase{1, "Check out", "work.db", "unix_work.db", "Check out_external.db"},
                      // A translated chooser text does not rename the copy file.
                      NameCase{0, "Standaard", "music.db", "unixmusic.db", "Default_external.db"}),
    CaseNamer([](const auto &c) { return std::string(c.chooser); }));

TEST_F(MusicDatabase, RecordCountIsFileSizeOverRecordSizeAndEmptyFileHasNone) {
    const QString file = Config() + "/music.db";
    // A file of zero bytes counts as a loaded library with no songs, not as a failed read.
    ASSERT_TRUE(WriteBytes(file, {}));
    DatabaseRead empty = ReadMusicDatabases(SetupOf(false));
    EXPECT_TRUE(empty.LibraryLoaded);
    EXPECT_TRUE(empty.Records.empty());

    QByteArray bytes = RecordsBytes({SongAt("/m/a.mp3"), SongAt("/m/b.mp3"), SongAt("/m/c.mp3")});
    // The 100 extra bytes do not fill a record, so the division rounds down and the count stays 3.
    bytes.append(QByteArray(100, 'x'));
    ASSERT_TRUE(WriteBytes(file, bytes));
    DatabaseRead read = ReadMusicDatabases(SetupOf(false));
    EXPECT_TRUE(read.LibraryLoaded);
    ASSERT_EQ(read.Records.size(), 3u);
    EXPECT_EQ(read.Records[2].FullPath(), "/m/c.mp3");
}

TEST_F(MusicDatabase, MissingLibraryIsNotAFailureButAnUnreadableOneIs) {
    // SetUp leaves the config folder without music.db, as on a first start, and this must count as
    // loaded.
    EXPECT_TRUE(ReadMusicDatabases(SetupOf(false)).LibraryLoaded);
    // A folder in the database's place is there but cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(Config() + "/music.db"));
    EXPECT_FALSE(ReadMusicDatabases(SetupOf(false)).LibraryLoaded);
}

TEST_F(MusicDatabase, GarbageRecordsAreLeftOutAndTheRestLoads) {
    QByteArray bytes = RecordsBytes({SongAt("/m/a.mp3")});
    // The garbage is exactly one record long, so the next record still starts on a record
    // boundary. A block of another length would shift everything after it.
    QByteArray garbage(static_cast<qsizetype>(kSongRecordSize), '\xFF');
    bytes += garbage;
    bytes += RecordsBytes({SongAt("/m/b.mp3")});
    ASSERT_TRUE(WriteBytes(Config() + "/music.db", bytes));
    DatabaseRead read = ReadMusicDatabases(SetupOf(false));
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records[1].FullPath(), "/m/b.mp3");
    EXPECT_TRUE(read.LibraryLoaded);
}

// A large file is read in stretches at once: the records come back whole and in file
// order, damaged ones left out or repaired wherever they lie, the partial tail ignored.
TEST_F(MusicDatabase, ALargeFileReadsAsOneInFileOrder) {
    constexpr int kRecords = 9000; // several readers' stretches
    std::vector<TSong> songs;
    for (int i = 0; i < kRecords; ++i) {
        // Path, play count and title all carry the index, so records swapped or lost where two
        // stretches meet would show in the comparison.
        songs.push_back(SongAt(QString("/m/%1/song %2.mp3").arg(i % 7).arg(i)));
        songs.back().PlayCount = i;
        songs.back().Title = QString("A title longer than a short text holds in itself, %1").arg(i);
    }
    // A play count out of range is set to 0 and the record kept, so it counts as repaired and not
    // as rejected.
    songs[6000].PlayCount = -1; // repaired
    QByteArray bytes = RecordsBytes(songs);
    // Zeroing the first byte is enough to have a record rejected. The choice of 0, 4500 and 8999
    // covers both ends of the file and its middle.
    for (const int damaged : {0, 4500, kRecords - 1}) // left out
        bytes[static_cast<qsizetype>(damaged) * static_cast<qsizetype>(kSongRecordSize)] = 0;
    bytes.append(QByteArray(100, 'x'));
    const QString file = Config() + "/music.db";
    ASSERT_TRUE(WriteBytes(file, bytes));

    SongFileRead read = ReadSongFile(file);
    EXPECT_EQ(read.Status, FileReadStatus::Read);
    EXPECT_EQ(read.Rejected, 3);
    EXPECT_EQ(read.Repaired, 1);
    // The expected value is set before the erasing, which would move this song from index 6000 to
    // 5998.
    songs[6000].PlayCount = 0;
    // Erasing runs from the back to the front so that the indices 4500 and 0 still name the
    // damaged records. 8997 songs remain.
    songs.erase(songs.begin() + kRecords - 1);
    songs.erase(songs.begin() + 4500);
    songs.erase(songs.begin());
    ASSERT_EQ(read.Records.size(), songs.size());
    // The assertion in the loop ends the test at the first difference; a shift by one would
    // otherwise report thousands.
    for (std::size_t i = 0; i < songs.size(); ++i)
        ASSERT_EQ(read.Records[i], songs[i]) << "record " << i;
}

TEST_F(MusicDatabase, LibraryThenEachFolderDatabaseInListOrder) {
    const QString a = Folder("ext1"), b = Folder("ext2");
    QDir().mkpath(a);
    QDir().mkpath(b);
    std::vector<TSong> local, first, second;
    for (int i = 0; i < 10; ++i)
        local.push_back(SongAt(QString("/m/%1.mp3").arg(i)));
    for (int i = 0; i < 5; ++i)
        first.push_back(SongAt(a + QString("/%1.mp3").arg(i)));
    for (int i = 0; i < 7; ++i)
        second.push_back(SongAt(b + QString("/%1.mp3").arg(i)));
    ASSERT_TRUE(WriteBytes(Config() + "/music.db", RecordsBytes(local)));
    ASSERT_TRUE(WriteBytes(a + "/unixmusic.db", RecordsBytes(first)));
    ASSERT_TRUE(WriteBytes(b + "/unixmusic.db", RecordsBytes(second)));

    DatabaseRead read = ReadMusicDatabases(SetupOf(true, {a, b}));
    // 10 local, 5 and 7 external records make 22, so the first folder's start at index 10 and the
    // second's at 15.
    ASSERT_EQ(read.Records.size(), 22u);
    EXPECT_EQ(read.Records[9].FullPath(), "/m/9.mp3");
    EXPECT_EQ(read.Records[10].FullPath(), a + "/0.mp3");
    EXPECT_EQ(read.Records[15].FullPath(), b + "/0.mp3");

    // A disabled folder's database is not read.
    DatabaseSetup setup = SetupOf(true, {a, b});
    // Folder 0 is ext1 with 5 records, which leaves 22 - 5 = 17.
    setup.ExternalDirs.SetEnabled(0, false);
    EXPECT_EQ(ReadMusicDatabases(setup).Records.size(), 17u);
    // Without the split, no external database is read at all.
    EXPECT_EQ(ReadMusicDatabases(SetupOf(false, {a, b})).Records.size(), 10u);
}

TEST_F(MusicDatabase, CopyFileAloneWhenCachedAndPresent) {
    const QString a = Folder("ext1");
    QDir().mkpath(a);
    // The folder's own database holds x.mp3 and the copy y.mp3 and z.mp3, so the result shows
    // which file was read. Reading both would give three records.
    ASSERT_TRUE(WriteBytes(a + "/unixmusic.db", RecordsBytes({SongAt(a + "/x.mp3")})));
    ASSERT_TRUE(WriteBytes(Config() + "/Default_external.db",
                           RecordsBytes({SongAt(a + "/y.mp3"), SongAt(a + "/z.mp3")})));
    DatabaseSetup setup = SetupOf(true, {a});
    // With this set, the copy file stands in for the databases in the external folders; it is not
    // read in addition to them.
    setup.CacheExternal = true;
    DatabaseRead read = ReadMusicDatabases(setup);
    ASSERT_EQ(read.Records.size(), 2u);
    EXPECT_EQ(read.Records[0].FullPath(), a + "/y.mp3");
}

// The path a/../escape.mp3 begins with the folder's text yet leads out of it, so comparing the
// beginning of the unresolved path would wrongly accept it.
TEST_F(MusicDatabase, ExternalRecordsMustLieInTheirFolder) {
    const QString a = Folder("ext1");
    QDir().mkpath(a);
    ASSERT_TRUE(
        WriteBytes(a + "/unixmusic.db", RecordsBytes({SongAt(a + "/ok.mp3"), SongAt("/home/user/secret.mp3"),
                                                      SongAt(a + "/../escape.mp3")})));
    DatabaseRead read = ReadMusicDatabases(SetupOf(true, {a}));
    ASSERT_EQ(read.Records.size(), 1u);
    EXPECT_EQ(read.Records[0].FullPath(), a + "/ok.mp3");
}

TEST_F(MusicDatabase, WithoutSplitEveryLiveSongGoesToTheLibraryAndNothingElseIsTouched) {
    const QString a = Folder("ext1");
    QDir().mkpath(a);
    // The second song is marked external but still belongs in music.db, as there is no split; the
    // third is deleted and must be dropped.
    std::vector<TSong> songs{SongAt("/m/1.mp3"), SongAt(a + "/2.mp3", true), SongAt("/m/3.mp3", false, true)};
    DatabaseWrite write = WriteMusicDatabases(SetupOf(false, {a}), songs, 3);
    EXPECT_TRUE(write.Ok);
    EXPECT_EQ(PathsIn(Config() + "/music.db"), QStringList({"/m/1.mp3", a + "/2.mp3"}));
    EXPECT_FALSE(QFile::exists(a + "/unixmusic.db"));
    EXPECT_FALSE(QFile::exists(Config() + "/Default_external.db"));
}

TEST_F(MusicDatabase, SplitWritesExternalSongsToTheirFolderByWholeComponents) {
    // "media/a" is also the beginning of the text "media/ab". Only a comparison by whole path
    // components keeps ab/3.mp3 out of the database of a.
    const QString a = Folder("media/a"), ab = Folder("media/ab");
    QDir().mkpath(a);
    QDir().mkpath(ab);
    std::vector<TSong> songs{SongAt("/m/1.mp3"), SongAt("/m/gone.mp3", false, true),
                             SongAt(a + "/2.mp3", true), SongAt(ab + "/3.mp3", true),
                             SongAt(ab + "/deleted.mp3", true, true)};
    DatabaseWrite write = WriteMusicDatabases(SetupOf(true, {a, ab}), songs, 5);
    EXPECT_TRUE(write.Ok) << write.Failures.join("; ").toStdString();
    EXPECT_EQ(PathsIn(Config() + "/music.db"), QStringList({"/m/1.mp3"}));
    EXPECT_EQ(PathsIn(a + "/unixmusic.db"), QStringList({a + "/2.mp3"}));
    // Deleted songs are treated differently by kind: the local gone.mp3 is dropped from music.db,
    // while the external deleted.mp3 is still written, here and to the copy.
    EXPECT_EQ(PathsIn(ab + "/unixmusic.db"), QStringList({ab + "/3.mp3", ab + "/deleted.mp3"}));
    EXPECT_EQ(PathsIn(Config() + "/Default_external.db"),
              QStringList({a + "/2.mp3", ab + "/3.mp3", ab + "/deleted.mp3"}));
}

TEST_F(MusicDatabase, AbsentFolderKeepsItsOldDatabaseAndItsSongsStayInTheCopy) {
    const QString gone = Folder("unplugged"), here = Folder("here");
    QDir().mkpath(here);
    TSong old = SongAt(gone + "/old.mp3", true);
    old.Rating = 4;
    // The old database of the unplugged drive is elsewhere now; it must not be created.
    std::vector<TSong> songs{SongAt(here + "/1.mp3", true)};
    // The old song comes in as a carried record, apart from the live songs, and so ends up behind
    // them in the copy file.
    DatabaseWrite write = WriteMusicDatabases(SetupOf(true, {gone, here}), songs, 1, {old});
    EXPECT_TRUE(write.Ok);
    // Writing must not create the folder of an absent drive, or a database would land in an
    // ordinary folder at that path.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(PathsIn(Config() + "/Default_external.db"), QStringList({here + "/1.mp3", gone + "/old.mp3"}));

    // An existing old file inside a folder that is not a directory any more stays byte-identical.
    QDir().mkpath(gone);
    const QByteArray before = RecordsBytes({old});
    ASSERT_TRUE(WriteBytes(gone + "/unixmusic.db", before));
    // The rename takes the database along: the listed path no longer exists, yet the bytes can
    // still be compared under the new name.
    QDir(gone).rename(gone, gone + ".away");
    WriteMusicDatabases(SetupOf(true, {gone, here}), songs, 1);
    EXPECT_EQ(ReadBytes(gone + ".away/unixmusic.db"), before);
}

TEST_F(MusicDatabase, FailedWriteKeepsTheOldDatabase) {
    const QString file = Config() + "/music.db";
    std::vector<TSong> old;
    // There must be enough records for more than one block, since the sink below fails only on its
    // second call.
    for (int i = 0; i < 600; ++i)
        old.push_back(SongAt(QString("/m/%1.mp3").arg(i)));
    const QByteArray before = RecordsBytes(old);
    ASSERT_TRUE(WriteBytes(file, before));

    int blocks = 0;
    // The first block is really written. On the second call the counter reaches 2 and the
    // expression ends before out.write, so the failure comes with a half-written result.
    RecordSink failSecondBlock = [&](QIODevice &out, const char *bytes, qint64 size) {
        return ++blocks < 2 && out.write(bytes, size) == size;
    };
    std::vector<TSong> changed(old.begin(), old.end());
    // The new content has to differ from the old, otherwise equal bytes at the end would not prove
    // that the old file survived.
    changed[0].Rating = 5;
    DatabaseWrite write = WriteMusicDatabases(SetupOf(false), changed, 600, {}, failSecondBlock);
    EXPECT_FALSE(write.Ok);
    ASSERT_EQ(write.Failures.size(), 1);
    EXPECT_TRUE(write.Failures[0].contains("music.db"));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(QDir(Config()).entryList(QDir::Files), QStringList({"music.db"})); // no leftovers
}

TEST_F(MusicDatabase, WrittenRecordsReadBackEqual) {
    TSong song = SongAt("/m/x.mp3");
    song.Rating = 3;
    song.PlayCount = 9;
    // The accented letter takes the text through encoding and decoding, where plain ASCII could
    // hide a mistake.
    song.Title = "Título";
    ASSERT_TRUE(WriteMusicDatabases(SetupOf(false), {song}, 1).Ok);
    DatabaseRead read = ReadMusicDatabases(SetupOf(false));
    ASSERT_EQ(read.Records.size(), 1u);
    EXPECT_EQ(read.Records[0], song);
}

} // namespace

namespace {

// A record as another machine or a damaged disk may have left it.
struct DamageCase {
    // damage changes the song before it is encoded; check sees the same record after reading.
    const char *name;
    std::function<void(TSong &)> damage;
    std::function<void(const TSong &)> check;
};
class DamagedNumbers : public ::testing::TestWithParam<DamageCase> {};
TEST_P(DamagedNumbers, AreBroughtIntoRangeAtReadWithOneLogLine) {
    QTemporaryDir dir;
    TSong song = SongAt("/m/a.mp3");
    // These are values within range, so each check can tell a field that was repaired from its
    // neighbours that must survive.
    song.Rating = 3;
    song.PlayCount = 12;
    song.Fade = 255;
    song.TrimStart = song.TrimEnd = true;
    song.StartAt = 5;
    song.EndAt = 200;
    GetParam().damage(song);
    ASSERT_TRUE(WriteBytes(dir.path() + "/music.db", RecordsBytes({song, SongAt("/m/b.mp3")})));

    // This suite does not use the MusicDatabase fixture and sets no library index, so it depends
    // on the default index leading to music.db.
    DatabaseSetup setup;
    setup.ConfigDir = dir.path();
    setup.SaveDbOnExternal = false;
    DatabaseRead read = ReadMusicDatabases(setup);
    ASSERT_EQ(read.Records.size(), 2u);
    const TSong &repaired = read.Records[0];
    GetParam().check(repaired);
    EXPECT_EQ(repaired.Rating, 3); // the rest of the record is kept
    EXPECT_EQ(read.Log.filter("out of range").size(), 1) << read.Log.join("\n").toStdString();
    // The second record shows that a repair does not reach beyond the damaged one.
    EXPECT_EQ(read.Records[1], SongAt("/m/b.mp3"));
}
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedNumbers,
    ::testing::Values(DamageCase{"HugePlayCount", [](TSong &s) { s.PlayCount = 91031053; },
                                 [](const TSong &s) {
                                     // A count that is too high falls back to 0 and is not cut to
                                     // the highest allowed value.
                                     EXPECT_EQ(s.PlayCount, 0);
                                     EXPECT_TRUE(s.TrimStart);
                                     EXPECT_EQ(s.EndAt, 200);
                                 }},
                      DamageCase{"NegativePlayCount", [](TSong &s) { s.PlayCount = -7; },
                                 [](const TSong &s) { EXPECT_EQ(s.PlayCount, 0); }},
                      DamageCase{"StartTrimOfDecades", [](TSong &s) { s.StartAt = 1461383252; },
                                 [](const TSong &s) {
                                     // The flag goes off together with the value, so no start trim
                                     // remains switched on with a position that was thrown away.
                                     EXPECT_FALSE(s.TrimStart);
                                     EXPECT_EQ(s.StartAt, 0);
                                     EXPECT_TRUE(s.TrimEnd); // the sound end trim stays
                                     EXPECT_EQ(s.EndAt, 200);
                                     EXPECT_EQ(s.PlayCount, 12);
                                 }},
                      DamageCase{"NegativeEndTrim", [](TSong &s) { s.EndAt = -30; },
                                 [](const TSong &s) {
                                     // Start and end are judged separately: here only the end trim
                                     // is cleared.
                                     EXPECT_FALSE(s.TrimEnd);
                                     EXPECT_EQ(s.EndAt, 0);
                                     EXPECT_EQ(s.StartAt, 5);
                                 }},
                      DamageCase{"FadeByteNeitherOnNorOff", [](TSong &s) { s.Fade = 17; },
                                 [](const TSong &s) { EXPECT_EQ(s.Fade, 255); }}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A library that did not load (no folders, a garbage folder set at a switch, a disk not
// mounted) writes over its database with few or no songs: the old records stay.
TEST_F(MusicDatabase, AWriteKeepsEveryOldRecordThatNobodyTookOut) {
    const QString file = Config() + "/music.db";
    TSong rated = SongAt("/m/a.mp3");
    rated.Rating = 5;
    const QByteArray before = RecordsBytes({rated, SongAt("/m/b.mp3"), SongAt("/n/c.mp3")});
    ASSERT_TRUE(WriteBytes(file, before));

    DatabaseSetup setup = SetupOf(false);
    // With no folder listed, a song's absence from the passed list says nothing about the song, so
    // all three old records are carried over.
    setup.Listed = QStringList(); // the scan listed nothing
    ASSERT_TRUE(WriteMusicDatabases(setup, {}, 0).Ok);
    EXPECT_EQ(ReadBytes(file), before);
    // The previous content is kept as .bak even when the new file comes out the same.
    EXPECT_EQ(ReadBytes(file + ".bak"), before);

    // Only what the session took out goes: a song deleted, a song missing from a folder the
    // scan listed, the songs of a folder the user removed.
    setup.Listed = QStringList{"/m"};
    setup.Removed = QStringList{"/n"};
    // Each old record leaves for its own reason: a.mp3 is passed as deleted, b.mp3 lies in the
    // listed /m but is not passed, and c.mp3 lies in the removed /n.
    ASSERT_TRUE(WriteMusicDatabases(setup, {SongAt("/m/a.mp3", false, true)}, 1).Ok);
    EXPECT_TRUE(PathsIn(file).isEmpty());
    EXPECT_EQ(ReadBytes(file + ".bak"), before);
}

TEST_F(MusicDatabase, AnOldFileThatCannotBeReadIsNotWrittenOver) {
    const QString file = Config() + "/music.db";
    ASSERT_TRUE(QDir().mkpath(file)); // there, and no file to read
    DatabaseSetup setup = SetupOf(false);
    setup.Listed = QStringList();
    // The old records cannot be read and so cannot be carried over; the write has to fail instead
    // of replacing them with this one song.
    DatabaseWrite write = WriteMusicDatabases(setup, {SongAt("/m/a.mp3")}, 1);
    EXPECT_FALSE(write.Ok);
    EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(MusicDatabase, CarriedRecordsGoToTheFileOfTheirKind) {
    const QString ext = Folder("ext");
    QDir().mkpath(ext);
    TSong local = SongAt("/absent/a.mp3");
    TSong external = SongAt(ext + "/b.mp3", true);
    DatabaseSetup setup = SetupOf(true, {ext});
    setup.Listed = QStringList();
    // Carried records are sorted by their External flag: the local one follows the live song in
    // music.db, the external one goes to the copy file.
    ASSERT_TRUE(WriteMusicDatabases(setup, {SongAt("/m/x.mp3")}, 1, {local, external}).Ok);
    EXPECT_EQ(PathsIn(Config() + "/music.db"), QStringList({"/m/x.mp3", "/absent/a.mp3"}));
    EXPECT_EQ(PathsIn(Config() + "/Default_external.db"), QStringList({ext + "/b.mp3"}));
    EXPECT_FALSE(QFile::exists(ext + "/unixmusic.db")); // the folder was not listed
}

} // namespace

namespace {
// The record of the song carried over at a library switch goes back into the database of the
// library it came from: in its place in each file that holds it (an external song's in the
// copy file and its folder's own), every other record as it was; a file that does not hold
// it is not written, and one that cannot be read is kept and reported.
TEST_F(MusicDatabase, AReplacedRecordTakesItsPlaceInEachFileHoldingItAndNothingElseChanges) {
    const QString ext = Folder("ext"), other = Folder("other");
    QDir().mkpath(ext);
    QDir().mkpath(other);
    const std::vector<TSong> local{SongAt("/m/1.mp3"), SongAt("/m/2.mp3"), SongAt("/m/3.mp3")};
    const std::vector<TSong> external{SongAt(ext + "/4.mp3", true), SongAt(ext + "/5.mp3", true)};
    const QString library = Config() + "/music.db", copy = Config() + "/Default_external.db";
    ASSERT_TRUE(WriteBytes(library, RecordsBytes(local)));
    ASSERT_TRUE(WriteBytes(copy, RecordsBytes(external)));
    ASSERT_TRUE(WriteBytes(ext + "/unixmusic.db", RecordsBytes(external)));
    const QByteArray otherBefore = RecordsBytes({SongAt(other + "/6.mp3", true)});
    ASSERT_TRUE(WriteBytes(other + "/unixmusic.db", otherBefore));
    const DatabaseSetup setup = SetupOf(true, {ext, other});

    TSong rated = local[1];
    rated.Rating = 3;
    // The second argument says which record to look for, the third what to put there. The
    // neighbours must stay byte for byte, so rated has to take the middle place and not the end.
    EXPECT_TRUE(ReplaceSongRecord(setup, local[1], rated).Ok);
    EXPECT_EQ(ReadBytes(library), RecordsBytes({local[0], rated, local[2]}));
    EXPECT_EQ(ReadBytes(copy), RecordsBytes(external)) << "a file without the record is not written";
    EXPECT_FALSE(QFile::exists(copy + ".bak"));

    TSong renamed = external[1];
    renamed.Rating = 5;
    // The path changes as well, so the record can only be found by the old song; looking for
    // five.mp3 would find nothing in either file.
    renamed.SetFullPath(ext + "/five.mp3"); // renamed while carried
    EXPECT_TRUE(ReplaceSongRecord(setup, external[1], renamed).Ok);
    EXPECT_EQ(ReadBytes(copy), RecordsBytes({external[0], renamed}));
    EXPECT_EQ(ReadBytes(ext + "/unixmusic.db"), RecordsBytes({external[0], renamed}));
    EXPECT_EQ(ReadBytes(other + "/unixmusic.db"), otherBefore);

    ASSERT_TRUE(QFile::remove(library));
    ASSERT_TRUE(QDir().mkpath(library)); // there, and no file to read
    const DatabaseWrite failed = ReplaceSongRecord(setup, local[0], rated);
    EXPECT_FALSE(failed.Ok);
    // One failure is expected, not several: the other files can be read, and not holding the
    // record is no error for them.
    ASSERT_EQ(failed.Failures.size(), 1);
    EXPECT_TRUE(failed.Failures[0].contains("music.db"));
    EXPECT_TRUE(QFileInfo(library).isDir());
}
} // namespace

} // namespace musicdatabase_test

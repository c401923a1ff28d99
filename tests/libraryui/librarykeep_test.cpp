// The real main window keeping what it could not load: a start-up that finds a library's
// folders absent, switched off, empty or not configured, or its database unreadable, must
// not cost the database at close what it held.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/configfile.h"
#include "library/librarystate.h"
#include "library/songrecord.h"
#include "libraryui/libraryfixture.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace librarykeep_test {

namespace {

// Each test puts a database, a folder set or a broken configuration on disk, starts the real
// window so that it scans, closes it and compares what the close left there. RecordsOf joins
// encoded songs with nothing between them, which is the layout of a database file, so its result
// serves both as input and as expected content. RecordSet cuts such a file up again where the
// order of the records may change. Files must be in place before Start and are read back only
// after Close, which does the writing.
QByteArray RecordsOf(const std::vector<TSong> &songs) {
    QByteArray bytes;
    for (const TSong &song : songs) {
        const SongRecordBytes record = EncodeSongRecord(song);
        bytes.append(record.data(), static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

// The records of a database file, each as its stored bytes, in any order.
QSet<QByteArray> RecordSet(const QByteArray &file) {
    QSet<QByteArray> records;
    // Three records make 8352 bytes, read at 0, 2784 and 5568; a tail shorter than a record is not
    // taken.
    for (qsizetype at = 0; at + 2784 <= file.size(); at += 2784)
        records.insert(file.mid(at, 2784));
    return records;
}

// The title "Edited" and the play count 7 stand in no test file, so a record made afresh by a scan
// would differ from this one in its bytes.
TSong Rated(const QString &path, uint8_t rating) {
    TSong song;
    song.SetFullPath(path);
    song.Artist = "Known";
    song.Title = "Edited";
    song.Rating = rating;
    song.PlayCount = 7;
    song.Fade = 255;
    return song;
}

class LibraryKeep : public MainWindowLibrary {
public: // the case tables arrange their folders through it
    void SetUp() override {
        // Runs first because it sets Config, the folder WriteFolderSet writes into.
        MainWindowLibrary::SetUp();
        Music = Home.Path() + "/music";
        Disk = Home.Path() + "/disk";
        // The one song file every test has. Disk is only a path here: whether it exists, and with
        // what in it, is left to each test.
        ASSERT_TRUE(WriteBytes(Music + "/Artist/Album/01 - Here.mp3", "not really audio"));
    }
    // Each entry is a switch, a semicolon and a folder: "-1;/x" is on, "0;/x" is off. A failed
    // ASSERT leaves only this method, so the calling test runs on with the failure recorded.
    void WriteFolderSet(const QByteArray &local, const QByteArray &external = {}) {
        ASSERT_TRUE(WriteBytes(Config + "/work.dir", "[Local]\n" + local + "\n[ExtLocal]\n\n[Offline]\n" +
                                                         external + "\n[ExtOffline]\n"));
    }

    QString Music, Disk;
    // Ext and Own stay empty except in the ExternalDatabase tests, whose body fills them before
    // the case's functions use them.
    QString Ext;    // an external folder
    QByteArray Own; // the database inside it
};

// A library whose second folder gives nothing at this start keeps that folder's records.
struct KeepCase {
    const char *name;
    // Has to fit the arguments: "--library=Check out" works on work.db, a start without arguments
    // on music.db.
    const char *database; // the library database the start-up reads
    QStringList arguments;
    std::function<void(LibraryKeep &)> arrange;
    // 1 where the folder set lists Music with its single file, 0 where the configuration is
    // unusable and no folder set is written.
    int songsShown;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the bytes of the struct.
void PrintTo(const KeepCase &c, std::ostream *out) {
    *out << c.name;
}
// LibraryKeep already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeepsWhatDidNotLoad : public LibraryKeep, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepsWhatDidNotLoad, AtCloseEveryRecordIsWrittenBackAsItWasAndTheOldFileIsKept) {
    const KeepCase &c = GetParam();
    const QString db = Config + "/" + c.database;
    const QByteArray before = RecordsOf({Rated(Music + "/Artist/Album/01 - Here.mp3", 3),
                                         Rated(Disk + "/a/One.mp3", 5), Rated(Disk + "/b/Two.flac", 4)});
    ASSERT_TRUE(WriteBytes(db, before));
    // Comes before Start, since the start-up reads what the case arranges.
    c.arrange(*this);

    Start(c.arguments);
    EXPECT_EQ(Form1->Lib.SongCount, c.songsShown);
    // The records kept are not songs of this run: no list shows them, as for an unplugged drive.
    for (int i = 0; i < Form1->Lib.SongCount; ++i)
        EXPECT_FALSE(Form1->Lib.Songs[static_cast<std::size_t>(i)].FullPath().startsWith(Disk));
    // Form1 must not be used after this, as Close destroys the forms; what needs the window is
    // checked above.
    Close();

    // The records are compared as a set because the close may order them differently. The backup
    // is compared byte for byte, since it has to be the old file itself.
    EXPECT_EQ(RecordSet(ReadBytes(db)), RecordSet(before));
    EXPECT_EQ(ReadBytes(db + ".bak"), before);
}

// The case names become part of the test names, so they must be unique and hold only characters
// GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepsWhatDidNotLoad,
    ::testing::Values(
        KeepCase{
            "IncludeFolderAbsentAtStartUp",
            "work.db",
            {"--library=Check out"},
            [](LibraryKeep &t) { t.WriteFolderSet(("-1;" + t.Music + "\n-1;" + t.Disk + "\n").toUtf8()); },
            1},
        KeepCase{"IncludeFolderSwitchedOff",
                 "work.db",
                 {"--library=Check out"},
                 [](LibraryKeep &t) {
                     // The song file does exist here, so only the switch 0 keeps it from being
                     // listed. The lambda returns nothing because ASSERT_TRUE needs a void
                     // function.
                     ASSERT_TRUE(WriteBytes(t.Disk + "/a/One.mp3", "x"));
                     t.WriteFolderSet(("-1;" + t.Music + "\n0;" + t.Disk + "\n").toUtf8());
                 },
                 1},
        KeepCase{"IncludeFolderYieldsNothing",
                 "work.db",
                 {"--library=Check out"},
                 [](LibraryKeep &t) {
                     // The folder can be opened but holds no song, unlike the first case, where it
                     // is not there at all.
                     ASSERT_TRUE(QDir().mkpath(t.Disk + "/a"));
                     t.WriteFolderSet(("-1;" + t.Music + "\n-1;" + t.Disk + "\n").toUtf8());
                 },
                 1},
        KeepCase{"ConfigurationOfZeroBytes",
                 "music.db",
                 {},
                 [](LibraryKeep &t) { ASSERT_TRUE(WriteBytes(t.Config + "/" + kConfigFileName, "")); },
                 0},
        KeepCase{"ConfigurationOfGarbage",
                 "music.db",
                 {},
                 [](LibraryKeep &t) {
                     ASSERT_TRUE(WriteBytes(t.Config + "/" + kConfigFileName, QByteArray(3000, '\x9C')));
                 },
                 0},
        KeepCase{"ConfigurationOfAnotherVersion",
                 "music.db",
                 {},
                 [](LibraryKeep &t) {
                     ASSERT_TRUE(
                         WriteBytes(t.Config + "/" + kConfigFileName, "v0.13\n\n[General]\nEN\n-1\n"));
                 },
                 0},
        KeepCase{"ConfigurationCutBeforeTheFolders",
                 "music.db",
                 {},
                 [](LibraryKeep &t) {
                     // The version line is the program's own, so what this case tries is the
                     // absence of everything after it.
                     ASSERT_TRUE(
                         WriteBytes(t.Config + "/" + kConfigFileName, QByteArray(kConfigVersion) + "\n"));
                 },
                 0}),
    [](const ::testing::TestParamInfo<KeepCase> &info) { return std::string(info.param.name); });

// The counterpart of the cases above: both folders are on and yield songs, so a record without a
// file counts as gone and is not kept.
TEST_F(LibraryKeep, SongsGoneFromAListedFolderOrDeletedByTheUserAreDropped) {
    ASSERT_TRUE(WriteBytes(Disk + "/a/One.mp3", "x"));
    WriteFolderSet(("-1;" + Music + "\n-1;" + Disk + "\n").toUtf8());
    ASSERT_TRUE(WriteBytes(Config + "/work.db",
                           RecordsOf({Rated(Music + "/Artist/Album/01 - Here.mp3", 3),
                                      Rated(Disk + "/a/One.mp3", 5), Rated(Disk + "/a/Gone.mp3", 4)})));
    Start();
    // Three records but two files: Gone.mp3 is not on the disk.
    ASSERT_EQ(Form1->Lib.SongCount, 2);
    // Set directly on the song in place of a user's delete, and before Close, which writes the
    // database.
    Form1->Lib.Songs[0].Deleted = true; // sorted: the disk's song first
    ASSERT_TRUE(Form1->Lib.Songs[0].FullPath().startsWith(Disk));
    Close();
    EXPECT_EQ(RecordSet(ReadBytes(Config + "/work.db")),
              RecordSet(RecordsOf({Rated(Music + "/Artist/Album/01 - Here.mp3", 3)})));
}

// An external folder's own database is rewritten only when the scan listed that folder.
struct ExternalCase {
    const char *name;
    const char *flag;                             // the folder's switch in the folder set
    std::function<void(LibraryKeep &)> before;    // before the start
    std::function<void(LibraryKeep &)> whileRuns; // between start and close
    // False expects the file to equal Own byte for byte; true expects only the record of Song.mp3.
    bool rewritten;
};
void PrintTo(const ExternalCase &c, std::ostream *out) {
    *out << c.name;
}
class ExternalDatabase : public LibraryKeep, public ::testing::WithParamInterface<ExternalCase> {};

// Other.mp3 is never created, so a rewrite shows: Own is 2 * 2784 = 5568 bytes, a rewritten file
// 2784.
TEST_P(ExternalDatabase, IsWrittenOnlyForAFolderTheScanListed) {
    const ExternalCase &c = GetParam();
    Ext = Home.Path() + "/usb";
    WriteFolderSet(("-1;" + Music + "\n").toUtf8(), QByteArray(c.flag) + ";" + Ext.toUtf8() + "\n");
    // Must precede the case's functions, which write Own into the folder.
    Own = RecordsOf({Rated(Ext + "/Song.mp3", 5), Rated(Ext + "/Other.mp3", 2)});
    c.before(*this);
    Start();
    c.whileRuns(*this);
    Close();
    const QByteArray after = ReadBytes(Ext + "/unix_work.db");
    if (c.rewritten) {
        // The song that is there keeps its rating; the one gone from the listed folder goes.
        EXPECT_EQ(RecordSet(after), RecordSet(RecordsOf({Rated(Ext + "/Song.mp3", 5)})));
    } else {
        EXPECT_EQ(after, Own);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExternalDatabase,
    ::testing::Values(ExternalCase{"MountedAfterStart", "-1", [](LibraryKeep &) {},
                                   [](LibraryKeep &t) {
                                       // The folder first appears after the scan, so the close
                                       // meets a database whose folder this run never listed.
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/Song.mp3", "x"));
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/unix_work.db", t.Own));
                                   },
                                   false},
                      ExternalCase{"SwitchedOff", "0",
                                   [](LibraryKeep &t) {
                                       // The same files as in ListedWithItsSong; only the switch
                                       // differs.
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/Song.mp3", "x"));
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/unix_work.db", t.Own));
                                   },
                                   [](LibraryKeep &) {}, false},
                      ExternalCase{
                          "YieldsNothing", "-1",
                          [](LibraryKeep &t) { ASSERT_TRUE(WriteBytes(t.Ext + "/unix_work.db", t.Own)); },
                          [](LibraryKeep &) {}, false},
                      ExternalCase{"ListedWithItsSong", "-1",
                                   [](LibraryKeep &t) {
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/Song.mp3", "x"));
                                       ASSERT_TRUE(WriteBytes(t.Ext + "/unix_work.db", t.Own));
                                   },
                                   [](LibraryKeep &) {}, true}),
    [](const ::testing::TestParamInfo<ExternalCase> &info) { return std::string(info.param.name); });

TEST_F(LibraryKeep, UnreadableDatabaseIsToldAtStartUpAndNotSavedOver) {
    WriteFolderSet(("-1;" + Music + "\n").toUtf8());
    // A folder where the file should be: it exists and cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(Config + "/work.db"));
    Start();
    // Exactly one notice: the failure is neither silent nor told twice.
    EXPECT_EQ(Home.Messages.filter("could not be read").size(), 1) << Home.Messages.join("; ").toStdString();
    Close();
    EXPECT_TRUE(QFileInfo(Config + "/work.db").isDir());
}

// Files that cannot be songs are left out, counted and told; no cut path is stored.
struct LeftOutCase {
    const char *name;
    // A function, because the music folder is known only once SetUp has run, while the case table
    // is built earlier.
    std::function<QByteArray(const QString &music)> path; // the file's path as bytes
};
void PrintTo(const LeftOutCase &c, std::ostream *out) {
    *out << c.name;
}
class LeftOutFiles : public LibraryKeep, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOutFiles, AreCountedToTheUserAndNeverStored) {
    const QByteArray path = GetParam().path(Music);
    // Only the folder part passes through QString; the invalid byte stands after the last slash.
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/')))));
    {
        // Made through the bytes themselves: a name that is not text cannot go through QString.
        FILE *file = std::fopen(path.constData(), "wb");
        // An empty file is enough, as the path alone decides these cases.
        ASSERT_TRUE(file);
        std::fclose(file);
    }
    WriteFolderSet(("-1;" + Music + "\n").toUtf8());
    Start();
    EXPECT_EQ(Form1->Lib.SongCount, 1);
    for (int i = 0; i < Form1->Lib.SongCount; ++i)
        EXPECT_EQ(Form1->Lib.Songs[static_cast<std::size_t>(i)].FileName, "01 - Here.mp3");
    const QStringList told = Home.Messages.filter("left out");
    ASSERT_EQ(told.size(), 1) << Home.Messages.join("; ").toStdString();
    // The blank after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(told[0].startsWith("1 ")) << told[0].toStdString();
}

// In the second case 0xE9 would open a three-byte UTF-8 sequence, but a blank follows, so the name
// cannot be decoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeftOutFiles,
    ::testing::Values(LeftOutCase{"FolderLongerThanTheField",
                                  [](const QString &music) {
                                      // The two long names put the folder above 300 bytes, yet
                                      // each stays under the 255 that common Linux file systems
                                      // allow, so the file can be created.
                                      return (music + "/" + QString(200, 'a') + "/" + QString(100, 'b') +
                                              "/Song.mp3")
                                          .toUtf8();
                                  }},
                      LeftOutCase{"NameNotValidText",
                                  [](const QString &music) { return music.toUtf8() + "/Caf\xE9 Song.mp3"; }}),
    [](const ::testing::TestParamInfo<LeftOutCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace librarykeep_test

// The folder scan: what is listed, what is excluded, and how records are matched and built.
#include "library/folderscan.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace folderscan_test {

namespace {

// Drives a scan in its two steps: ListMusicFiles walks real temporary folders and returns a
// FileListing, and BuildSongs matches that listing with known records, calls the SongFiller for
// files it has to read, and returns songs, artists and carried records. Some tests chain both
// steps, while others hand BuildSongs a listing made from paths that need not exist on disk. The
// observer keeps the progress and log lines, and a counting filler tells songs that were read from
// songs that were matched.
class RecordingObserver : public ScanObserver {
public:
    QStringList Progressed, Logged;
    void Progress(const QString &text, int position, int) override {
        // Calls with an empty text are not recorded. The others keep their position behind an "@",
        // as in "Tagged (80/200)@80".
        if (!text.isEmpty())
            Progressed << text + "@" + QString::number(position);
    }
    void Log(const QString &line) override { Logged << line; }
};

// Each test gets a new fixture object and so its own temporary folder, which QTemporaryDir removes
// with its contents at the end.
class FolderScan : public ::testing::Test {
public: // the case tables arrange their folders through it
    QTemporaryDir Dir;
    RecordingObserver Observer;

    // Missing parent folders are created along the way. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value. One byte is enough content, since the
    // listing goes by file name.
    QString Make(const QString &relative, const QByteArray &bytes = "x") {
        const QString path = Dir.path() + "/" + relative;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QString Root(const QString &relative) const { return Dir.path() + "/" + relative; }
    // Cuts off the temporary folder and the slash behind it, so the paths passed in must lie below
    // that folder.
    QStringList Relative(const QStringList &paths) const {
        QStringList names;
        for (const QString &p : paths)
            names << p.mid(Dir.path().size() + 1);
        return names;
    }
};

TEST_F(FolderScan, NoFoldersGiveAnEmptyLibraryWithTwoSpareSlots) {
    FileListing listing = ListMusicFiles(ScanFolders{}, Observer);
    EXPECT_TRUE(listing.Paths.isEmpty());
    EXPECT_EQ(listing.LocalCount, 0);
    SongsBuilt built = BuildSongs(listing, {}, 0, {}, {}, Observer);
    EXPECT_EQ(built.SongCount, 0);
    // Songs has two entries beyond SongCount: no songs give 2, three songs give 5. Its size is
    // therefore not the number of songs.
    EXPECT_EQ(built.Songs.size(), 2u);
}

TEST_F(FolderScan, MasksOfLocalAndExternalFolders) {
    for (const char *name : {"local/a.MP3", "local/b.wma", "local/c.txt", "local/sub/d.Flac", "ext/a.MP3",
                             "ext/b.wma", "ext/c.txt", "ext/d.Flac", "ext/._e.mp3"})
        Make(name);
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("local"), true);
    folders.IncludeExternal.Add(Root("ext"), true);
    FileListing listing = ListMusicFiles(folders, Observer);
    // Only the local mask takes ".wma"; both take extensions in any letter case. The result is
    // sorted by path across both kinds of folder, which puts "ext" before "local".
    EXPECT_EQ(Relative(listing.Paths),
              QStringList({"ext/a.MP3", "ext/d.Flac", "local/a.MP3", "local/b.wma", "local/sub/d.Flac"}));
    // The flags run parallel to Paths: entry i tells whether path i came from an external folder.
    EXPECT_EQ(listing.External, std::vector<bool>({true, true, false, false, false}));
    EXPECT_EQ(listing.LocalCount, 3);
    EXPECT_TRUE(QFile::exists(Root("ext/._e.mp3"))); // dropped from the list, kept on disk

    folders.DeleteDotUnderscoreFiles = true;
    ListMusicFiles(folders, Observer);
    EXPECT_FALSE(QFile::exists(Root("ext/._e.mp3")));
}

// A tag save that a crash cut short left its hidden copy in the music folder: the scan of
// the folder removes it; a copy from this run (a save at work) stays.
TEST_F(FolderScan, StaleTagSaveCopiesAreRemovedFromTheScannedFolder) {
    Make("local/a.mp3");
    const QString stale = Make("local/sub/.a.mp3.vyksave-Ab12Cd", "copy of the whole song");
    const QString current = Make("local/.a.mp3.vyksave-Zz9999");
    {
        // Setting the time needs an open file, and the braces close it again before the scan. One
        // day back puts this copy before the start of the run, while the other copy keeps its
        // fresh time.
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("local"), true);
    const FileListing listing = ListMusicFiles(folders, Observer);
    // The fresh copy stays on disk but is no song: its name does not end in a music extension.
    EXPECT_EQ(Relative(listing.Paths), QStringList{"local/a.mp3"});
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(current));
}

TEST_F(FolderScan, DotUnderscoreDeletionNeverFollowsALink) {
    const QString target = Make("elsewhere/keep.mp3");
    // Creating a link does not create its folder, so the folder has to be there first.
    QDir().mkpath(Root("ext"));
    // The link's own name has the "._" prefix that marks a file for deletion, while its target is
    // an ordinary song outside the scanned folder. Only the target's survival is checked, not what
    // becomes of the link.
    ASSERT_TRUE(QFile::link(target, Root("ext/._link.mp3")));
    ScanFolders folders;
    folders.IncludeExternal.Add(Root("ext"), true);
    folders.DeleteDotUnderscoreFiles = true;
    EXPECT_TRUE(ListMusicFiles(folders, Observer).Paths.isEmpty());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(FolderScan, ExclusionsCompareWholeComponentsAndLetterCase) {
    Make("music/a/x.mp3");
    Make("music/abc/x.mp3");
    Make("music/b/y.mp3");
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("music"), true);
    // "music/abc" begins with the same text as "music/a" but is another folder, so a plain prefix
    // comparison would wrongly drop its file.
    folders.ExcludeLocal.Add(Root("music/a"), true);
    folders.ExcludeLocal.Add(Root("music/B"), true); // other letter case: removes nothing
    EXPECT_EQ(Relative(ListMusicFiles(folders, Observer).Paths),
              QStringList({"music/abc/x.mp3", "music/b/y.mp3"}));

    // Entry 0 is "music/a". With it switched off only "music/B" is left, which matches nothing, so
    // all three files are listed.
    folders.ExcludeLocal.SetEnabled(0, false);
    EXPECT_EQ(ListMusicFiles(folders, Observer).Paths.size(), 3);
}

TEST_F(FolderScan, ExternalExclusionAlsoRemovesLocalFilesAndLocalNeedsLocalFolders) {
    Make("music/a/x.mp3");
    Make("music/b/y.mp3");
    Make("ext/z.mp3");
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("music"), true);
    folders.IncludeExternal.Add(Root("ext"), true);
    // The folder excluded here lies in the local tree, although the entry is in the external list:
    // external exclusions apply to the files of both kinds.
    folders.ExcludeExternal.Add(Root("music/a"), true);
    FileListing listing = ListMusicFiles(folders, Observer);
    EXPECT_EQ(Relative(listing.Paths), QStringList({"ext/z.mp3", "music/b/y.mp3"}));

    ScanFolders externalOnly;
    externalOnly.IncludeExternal.Add(Root("music"), true);
    externalOnly.ExcludeLocal.Add(Root("music/a"), true); // no local folders: not applied
    EXPECT_EQ(ListMusicFiles(externalOnly, Observer).Paths.size(), 2);
}

TEST_F(FolderScan, NamesDifferingInCaseAreBothKeptAndALinkLoopEnds) {
    Make("m/a.mp3");
    Make("m/A.mp3");
    // The link leads back to the folder that holds it, so a walk that followed it blindly would go
    // through m/loop/loop and on without end.
    ASSERT_TRUE(QFile::link(Root("m"), Root("m/loop")));
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("m"), true);
    folders.IncludeLocal.Add(Root("m"), true); // the same folder twice lists each file once
    // Upper case sorts before lower case, so the order of the two names is fixed. Both can exist
    // only on a file system that tells letter case apart.
    EXPECT_EQ(Relative(ListMusicFiles(folders, Observer).Paths), QStringList({"m/A.mp3", "m/a.mp3"}));
}

TEST_F(FolderScan, FindListingTakesAnyFolderNameAsOneArgument) {
    // Blanks, both kinds of quotes and a command substitution: if the name went through a shell,
    // it would be split, or "touch" would run and leave a file named "pwned".
    const QString odd = "ext \"q\" $(touch pwned) 'x'";
    Make(odd + "/song.mp3");
    Make(odd + "/._song.mp3");
    Make(odd + "/notes.txt");
    ScanFolders folders;
    folders.IncludeExternal.Add(Root(odd), true);
    // Switches external folders to the listing made with find, the path this test is about.
    folders.SambaWorkaround = true;
    folders.DeleteDotUnderscoreFiles = true;
    FileListing listing = ListMusicFiles(folders, Observer);
    EXPECT_EQ(Relative(listing.Paths), QStringList({odd + "/song.mp3"}));
    EXPECT_TRUE(QFile::exists(Root(odd + "/._song.mp3"))); // never deleted from the find listing
    // A command run by accident would write to its working folder, so both the test's own folder
    // and the temporary one are checked.
    EXPECT_FALSE(QFile::exists("pwned"));
    EXPECT_FALSE(QFile::exists(Root("pwned")));
}

// Builds a listing from paths as the lister would give them.
FileListing ListingOf(const QStringList &paths) {
    // External must be as long as Paths, here with every file local. Listed stays empty, so no
    // folder vouches for its files unless a test adds one.
    FileListing listing;
    listing.Paths = paths;
    listing.External.assign(static_cast<std::size_t>(paths.size()), false);
    listing.LocalCount = static_cast<int>(paths.size());
    return listing;
}

// Fade, Mono, TrimStart and StartAt get values that differ from those of a freshly read song, so a
// test can tell a kept record from a reset one. An empty artist makes BuildSongs read the file
// again.
TSong Known(const QString &path, const char *artist) {
    TSong song;
    song.SetFullPath(path);
    song.Artist = artist;
    song.Title = "Edited title";
    song.Rating = 4;
    song.PlayCount = 9;
    song.Fade = 0;
    song.Mono = true;
    song.TrimStart = true;
    song.StartAt = 12;
    return song;
}

// Calls is atomic because several workers may run the filler at once. The returned filler holds a
// pointer to this object, which must therefore live until BuildSongs returns.
struct CountingFiller {
    std::atomic<int> Calls{0};
    SongFiller Filler() {
        return {[this](TSong &song) {
                    ++Calls;
                    // The throw comes after the count and before any field is set, so a failing
                    // song counts as a call and keeps an empty album. The second function then
                    // supplies the artist.
                    if (song.FileName == "bad.mp3")
                        throw std::runtime_error("broken tag");
                    song.Artist = "Tagged";
                    song.Album = "From tag";
                },
                [](TSong &song) { song.Artist = "From name"; }};
    }
};

TEST_F(FolderScan, KnownFilesKeepTheirRecordWholeInAnyDatabaseOrder) {
    const QStringList paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};
    // Reverse order, as after renames: every record is still found.
    std::vector<TSong> database{Known("/m/c.mp3", "C"), Known("/m/b.mp3", "B"), Known("/m/a.mp3", "A")};
    database[0].Deleted = true; // the file is there, so the song is visible again
    CountingFiller fill;
    SongsBuilt built = BuildSongs(ListingOf(paths), database, 3, fill.Filler(), {}, Observer);
    EXPECT_EQ(fill.Calls, 0);
    // Neither the different order nor the cleared Deleted flag counts as a change to the library.
    EXPECT_FALSE(built.Changed);
    ASSERT_EQ(built.SongCount, 3);
    EXPECT_EQ(built.Songs[0].Artist, "A");
    // Songs follow the order of the listing, so index 2 is /m/c.mp3, the record that was first in
    // the database and marked as deleted.
    EXPECT_EQ(built.Songs[2].Rating, 4);
    EXPECT_EQ(built.Songs[2].PlayCount, 9);
    EXPECT_EQ(built.Songs[2].Title, "Edited title");
    EXPECT_FALSE(built.Songs[2].Deleted);
    EXPECT_EQ(built.Songs.size(), 5u);
}

TEST_F(FolderScan, LongPathsMatchByTheFullJoinOfFolderAndName) {
    const QString folder = "/m/" + QString(200, 'f') + "/";
    // The folder has 204 characters and the name 104: each is below 255 alone, but the join has
    // 308. A match on a path cut at 255 would lose the end of the name.
    const QString path = folder + QString(100, 'n') + ".mp3"; // over 255 bytes in all
    CountingFiller fill;
    SongsBuilt built = BuildSongs(ListingOf({path}), {Known(path, "Known")}, 1, fill.Filler(), {}, Observer);
    EXPECT_EQ(fill.Calls, 0);
    EXPECT_EQ(built.Songs[0].Artist, "Known");
}

TEST_F(FolderScan, RecordWithoutArtistIsReadAgainKeepingRatingAndPlayCount) {
    CountingFiller fill;
    SongsBuilt built =
        BuildSongs(ListingOf({"/m/a.mp3"}), {Known("/m/a.mp3", "")}, 1, fill.Filler(), {}, Observer);
    EXPECT_EQ(fill.Calls, 1);
    const TSong &song = built.Songs[0];
    EXPECT_EQ(song.Artist, "Tagged");
    EXPECT_EQ(song.Rating, 4);
    EXPECT_EQ(song.PlayCount, 9);
    // Playback settings go back to their defaults when a file is read again, unlike the rating and
    // the play count above.
    EXPECT_EQ(song.Fade, 255);
    EXPECT_FALSE(song.Mono);
    EXPECT_FALSE(song.TrimStart);
    EXPECT_EQ(song.StartAt, 0);
    EXPECT_TRUE(built.Changed);
}

class ScanWorkers : public ::testing::TestWithParam<int> {};
TEST_P(ScanWorkers, AFailingReaderCostsOnlyItsOwnSongAndOrderIsKept) {
    QStringList paths;
    for (int i = 0; i < 200; ++i)
        paths << QString("/m/%1.mp3").arg(i, 3, 10, QChar('0'));
    paths[100] = "/m/bad.mp3";
    // The replaced entry no longer fits its place: letters sort after digits, so "bad.mp3" moves
    // from index 100 to the end.
    paths.sort();
    RecordingObserver observer;
    CountingFiller fill;
    SongsBuilt built = BuildSongs(ListingOf(paths), {}, 0, fill.Filler(), {}, observer, GetParam());
    EXPECT_EQ(fill.Calls, 200);
    ASSERT_EQ(built.SongCount, 200);
    // Workers may finish in any order, but each song has to land at the index of its path.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(built.Songs[i].FullPath(), paths[i]);
    const auto bad = static_cast<std::size_t>(paths.indexOf("/m/bad.mp3"));
    EXPECT_EQ(built.Songs[bad].Artist, "From name");
    EXPECT_EQ(built.Songs[bad].Album, "");
    EXPECT_EQ(built.Songs[0].Album, "From tag");
    EXPECT_EQ(built.Songs[0].Fade, 255);
    // Progress is reported at every 80th song, starting with 0, and the same three lines are
    // expected with one worker and with four.
    EXPECT_EQ(observer.Progressed,
              QStringList({"Tagged (0/200)@0", "Tagged (80/200)@80", "Tagged (160/200)@160"}));
    EXPECT_EQ(observer.Logged.count("New file found: /m/bad.mp3"), 1);
    // The 199 songs tagged alike give one entry, and the list is sorted.
    EXPECT_EQ(built.Artists, QStringList({"From name", "Tagged"}));
}
INSTANTIATE_TEST_SUITE_P(Threads, ScanWorkers, ::testing::Values(1, 4),
                         CaseNamer([](const auto &c) { return CaseText(c) + "_workers"; }));

// A library kept when the link came first: its records name the link's path. The scan now
// lists the folder under its own path and carries those records over, rating and all.
TEST_F(FolderScan, RecordsUnderTheLinksPathMoveToTheFoldersOwnPath) {
    for (int i = 0; i < 4; ++i) {
        Make(QString("m/g%1/real/s.mp3").arg(i));
        // The target "real" is relative and is resolved from the folder that holds the link, so
        // each link leads to its own sibling.
        ASSERT_TRUE(QFile::link("real", Root(QString("m/g%1/link").arg(i))));
    }
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("m"), true);
    const FileListing listing = ListMusicFiles(folders, Observer);
    ASSERT_EQ(Relative(listing.Paths),
              (QStringList{"m/g0/real/s.mp3", "m/g1/real/s.mp3", "m/g2/real/s.mp3", "m/g3/real/s.mp3"}));
    std::vector<TSong> database;
    for (int i = 0; i < 4; ++i)
        database.push_back(Known(Root(QString("m/g%1/link/s.mp3").arg(i)), "Ann"));
    CountingFiller fill;
    const SongsBuilt built = BuildSongs(listing, database, 4, fill.Filler(), {}, Observer);
    // No call means that each record was matched through the link, not read anew from the file.
    EXPECT_EQ(fill.Calls, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(built.Songs[size_t(i)].FullPath(), listing.Paths[i]);
        EXPECT_EQ(built.Songs[size_t(i)].Rating, 4);
        EXPECT_EQ(built.Songs[size_t(i)].PlayCount, 9);
    }
}

// The link may lead into another include folder, listed first or not: the files are listed
// once, under that folder's own path, not once for each way to them.
TEST_F(FolderScan, AFolderReachedFromAnotherIncludeFolderThroughALinkIsListedOnceUnderItsOwnPath) {
    Make("b/real/s.mp3");
    Make("a/own.mp3");
    ASSERT_TRUE(QFile::link(Root("b/real"), Root("a/link")));
    ScanFolders folders;
    // The folder with the link is added first, so the files of "b" can be reached through "a/link"
    // before their own folder is walked.
    folders.IncludeLocal.Add(Root("a"), true);
    folders.IncludeLocal.Add(Root("b"), true);
    const FileListing listing = ListMusicFiles(folders, Observer);
    EXPECT_EQ(Relative(listing.Paths), (QStringList{"a/own.mp3", "b/real/s.mp3"}));
    // The temporary CountingFiller lives until the end of this whole statement, which is long
    // enough for the filler that points to it. It is needed because "a/own.mp3" has no record.
    const SongsBuilt built =
        BuildSongs(listing, {Known(Root("a/link/s.mp3"), "Ann")}, 1, CountingFiller().Filler(), {}, Observer);
    EXPECT_EQ(built.Songs[1].FullPath(), Root("b/real/s.mp3"));
    EXPECT_EQ(built.Songs[1].Rating, 4) << "the record kept under the link's path is the song's";
}

TEST_F(FolderScan, ArtistsDifferingInCaseAreListedOnceInTheFirstSpelling) {
    std::vector<TSong> database{Known("/m/a.mp3", "ABBA"), Known("/m/b.mp3", "Abba"),
                                Known("/m/c.mp3", "Queen")};
    SongsBuilt built =
        BuildSongs(ListingOf({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}), database, 3, {}, {}, Observer);
    // "Abba" folds into "ABBA", the spelling of the first song in the listing. The empty filler is
    // enough here because every record has an artist and no file is read.
    EXPECT_EQ(built.Artists, QStringList({"ABBA", "Queen"}));
}

TEST_F(FolderScan, RecordsOfAnAbsentExternalFolderAreCarried) {
    const QString gone = Root("unplugged");
    std::vector<TSong> database{Known(gone + "/x.mp3", "X"), Known("/m/old.mp3", "Old")};
    // The folder passed as absent claims the record below it. "/m/old.mp3" lies elsewhere and so
    // does not appear among the external ones.
    SongsBuilt built = BuildSongs(ListingOf({}), database, 2, {}, {gone}, Observer);
    ASSERT_EQ(built.CarriedExternal.size(), 1u);
    EXPECT_EQ(built.CarriedExternal[0].FullPath(), gone + "/x.mp3");
}

} // namespace

namespace {

// Which include folders the listing vouches for: only these say that a song is gone.
struct ListedCase {
    const char *name;
    std::function<void(FolderScan &)> arrange;
    bool enabled, listed;
    bool listedAsLocal; // a local folder keeps its "._" files
};
// FolderScan already derives from the gtest Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ListedFolders : public FolderScan, public ::testing::WithParamInterface<ListedCase> {};
TEST_P(ListedFolders, AreTheEnabledPresentOnesThatGaveFiles) {
    GetParam().arrange(*this);
    Make("local/keep.mp3");
    // The same files are scanned twice, with "f" first as a local and then as an external folder.
    // Deletion of "._" files stays off, so the first round leaves the second one its files.
    for (bool external : {false, true}) {
        ScanFolders folders;
        folders.IncludeLocal.Add(Root("local"), true);
        (external ? folders.IncludeExternal : folders.IncludeLocal).Add(Root("f"), GetParam().enabled);
        const FileListing listing = ListMusicFiles(folders, Observer);
        // Listed holds cleaned paths, so the lookup has to clean its path as well.
        EXPECT_TRUE(listing.Listed.contains(QDir::cleanPath(Root("local"))));
        EXPECT_EQ(listing.Listed.contains(QDir::cleanPath(Root("f"))),
                  external ? GetParam().listed : GetParam().listedAsLocal)
            << external;
    }
}
// A folder that is present but gave no music is not listed, just like an absent one, so its
// records are not taken for deleted songs. With only "._" files the two kinds differ: an external
// folder drops them and gives nothing, a local one keeps them and counts as listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListedFolders,
    ::testing::Values(
        ListedCase{"WithFiles", [](FolderScan &t) { t.Make("f/a/x.mp3"); }, true, true, true},
        ListedCase{"Absent", [](FolderScan &) {}, true, false, false},
        ListedCase{"SwitchedOff", [](FolderScan &t) { t.Make("f/x.mp3"); }, false, false, false},
        ListedCase{"WithoutMusic", [](FolderScan &t) { t.Make("f/notes.txt"); }, true, false, false},
        ListedCase{"OnlyDotUnderscoreFiles", [](FolderScan &t) { t.Make("f/._x.mp3"); }, true, false, true}),
    [](const ::testing::TestParamInfo<ListedCase> &info) { return std::string(info.param.name); });

TEST_F(FolderScan, FilesThatCannotBeSongsAreLeftOutWithOneLineEach) {
    Make("m/ok.mp3");
    // Each folder name is within the usual limit of 255 bytes, so the file can be created, but the
    // joined folder path has 263 characters even before the temporary folder is put in front.
    const QString longFolder = "m/" + QString(200, 'a') + "/" + QString(60, 'b');
    Make(longFolder + "/x.mp3");
    // The byte E9 followed by a dot is not valid UTF-8, so the name cannot pass through a QString
    // unchanged. The file is therefore created with fopen from raw bytes.
    const QByteArray badName = QFile::encodeName(Root("m")) + "/Caf\xE9.mp3";
    FILE *file = std::fopen(badName.constData(), "wb");
    ASSERT_TRUE(file);
    std::fclose(file);
    ScanFolders folders;
    folders.IncludeLocal.Add(Root("m"), true);
    const FileListing listing = ListMusicFiles(folders, Observer);
    EXPECT_EQ(Relative(listing.Paths), QStringList({"m/ok.mp3"}));
    ASSERT_EQ(listing.LeftOut.size(), 2);
    EXPECT_EQ(Observer.Logged.filter("Left out").size(), 2);
    EXPECT_TRUE(FitsSongRecord(Root("m/ok.mp3")));
    EXPECT_FALSE(FitsSongRecord(Root(longFolder + "/x.mp3")));

    // The find listing counts them the same.
    folders.IncludeExternal = folders.IncludeLocal;
    folders.IncludeLocal = FolderList();
    folders.SambaWorkaround = true;
    EXPECT_EQ(ListMusicFiles(folders, Observer).LeftOut.size(), 2);
}

TEST_F(FolderScan, RecordsNoListedFolderAccountsForAreCarried) {
    const QString listed = Root("listed"), absent = Root("absent");
    FileListing listing = ListingOf({listed + "/here.mp3"});
    listing.Listed = {listed};
    std::vector<TSong> database{Known(listed + "/here.mp3", "H"), Known(listed + "/gone.mp3", "G"),
                                Known(absent + "/away.mp3", "A"), Known("/nowhere/old.mp3", "O"),
                                Known(listed + "/here.mp3", "Double")};
    SongsBuilt built = BuildSongs(listing, database, 5, {}, {absent}, Observer);
    // Of the five records, "here" is matched and its double dropped, since the path is already
    // taken. "gone" lies in a listed folder that no longer has the file, so it is dropped too. The
    // other two lie in no listed folder, where a missing file proves nothing, and are carried in
    // database order.
    ASSERT_EQ(built.Carried.size(), 2u);
    EXPECT_EQ(built.Carried[0].FullPath(), absent + "/away.mp3");
    // The flag comes from the folder passed as absent, not from the record: "away" lies below it,
    // "old" does not.
    EXPECT_TRUE(built.Carried[0].External);
    EXPECT_EQ(built.Carried[1].FullPath(), "/nowhere/old.mp3");
    EXPECT_FALSE(built.Carried[1].External);
}

} // namespace

} // namespace folderscan_test

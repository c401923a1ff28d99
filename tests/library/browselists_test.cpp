// The song grid's rows, the artist and album sub-lists, the album of a thumbnail and the
// album deletion, over small song arrays built in the test.
#include "library/albumsongs.h"
#include "library/artistlists.h"
#include "library/namelist.h"
#include "library/songgridrows.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QSet>
#include <gtest/gtest.h>

namespace browselists_test {

namespace {
// Path, title and file name follow from artist and track alone: Song("A", "L", 7) gets the title
// "T-A-7" and the file "/music/A-7.mp3". Two songs of one artist with the same track share both,
// so the tests tell songs apart by their index in the array.
TSong Song(const char *artist, const char *album, uint8_t track = 1, bool deleted = false) {
    TSong s;
    s.Artist = artist;
    s.Album = album;
    s.Title = QString("T-%1-%2").arg(artist).arg(track);
    s.Track = track;
    s.Path = "/music/";
    s.FileName = QString("%1-%2.mp3").arg(artist).arg(track);
    s.Deleted = deleted;
    return s;
}
// Stands in for the disk. The set is captured by value, so the check outlives the argument, and
// paths must match exactly, letter case included.
FileExists InSet(QSet<QString> files) {
    return [files](const QString &path) { return files.contains(path); };
}
const FileExists kNoFiles = [](const QString &) { return false; };
} // namespace

// Track 0 means no track and gives empty text; one digit is padded to two. 255 is the largest
// value the uint8_t track can hold.
TEST(TrackText, EmptyZeroPaddedOrPlain) {
    EXPECT_EQ(TrackText(0), "");
    EXPECT_EQ(TrackText(7), "07");
    EXPECT_EQ(TrackText(12), "12");
    EXPECT_EQ(TrackText(255), "255");
    TSong s = Song("A", "L", 7);
    // The row number is passed in and comes out unchanged as the first of seven columns; it is not
    // worked out from the song.
    EXPECT_EQ(SongGridRow(42, s), (QStringList{"42", "A", "07", "T-A-7", "L", "/music/", "A-7.mp3"}));
}

// Rows are grouped by the selection, not by the array: "A" takes 1 and 3 (the song by "a" matches
// too), then "B" takes 0 and 2. The albums are sorted across both artists, so "w" of song 3 comes
// first, and "v" of the unselected C is absent.
TEST(FillForArtists, SelectedArtistsInListOrderThenSongOrder) {
    std::vector<TSong> songs{Song("B", "x", 1), Song("a", "y", 2), Song("B", "z", 3), Song("A", "w", 4),
                             Song("C", "v", 5)};
    const ArtistGridFill fill = FillForArtists(songs, 5, {false, {"A", "B"}}, false, {}, kNoFiles);
    EXPECT_EQ(fill.Rows, (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(fill.Albums, (QStringList{"w", "x", "y", "z"}));
}

TEST(FillForArtists, AllSkipsDeletedAndAllDeletedArtistGivesNothing) {
    std::vector<TSong> songs{Song("A", "x"), Song("B", "y", 1, true), Song("B", "z", 2, true)};
    // The leading true asks for all artists, so the name list beside it can stay empty.
    EXPECT_EQ(FillForArtists(songs, 3, {true, {}}, false, {}, kNoFiles).Rows, std::vector<int>{0});
    const ArtistGridFill none = FillForArtists(songs, 3, {false, {"B"}}, false, {}, kNoFiles);
    EXPECT_TRUE(none.Rows.empty());
    EXPECT_TRUE(none.Albums.isEmpty());
    // A count past the array is clamped, not read.
    EXPECT_EQ(FillForArtists(songs, 99, {true, {}}, false, {}, kNoFiles).Rows.size(), 1u);
}

// "One" at 0, 1 and 3 (there spelled "one") is a single album, so four songs cost two lookups. A
// thumbnail carries the index of the album's first song as text: "0" for One and "2" for Two.
TEST(FillForArtists, AlbumMetTwiceIsListedAndLookedUpOnce) {
    std::vector<TSong> songs{Song("A", "One", 1), Song("A", "One", 2), Song("A", "Two", 3),
                             Song("A", "one", 4)};
    const ArtistGridFill fill =
        FillForArtists(songs, 4, {false, {"A"}}, true, "/c", InSet({"/c/a-one.jpg", "/c/a-two.png"}));
    EXPECT_EQ(fill.Albums, (QStringList{"One", "Two"}));
    EXPECT_EQ(fill.ThumbLookups, 2);
    ASSERT_EQ(fill.Thumbs.size(), 2u);
    EXPECT_EQ(fill.Thumbs[0], (ThumbEntry{"/c/a-one.jpg", "0", "A - One"}));
    EXPECT_EQ(fill.Thumbs[1], (ThumbEntry{"/c/a-two.png", "2", "A - Two"}));
}

// Songs 0 and 2 have no album but share one entry, which goes last although song 0 comes first.
// Its id "-1" cannot be a song index. The other of the two thumbnails belongs to album "L".
TEST(FillForArtists, SongsWithoutAlbumGiveOneNoAlbumThumbLast) {
    std::vector<TSong> songs{Song("A", ""), Song("A", "L"), Song("A", "")};
    const ArtistGridFill fill =
        FillForArtists(songs, 3, {false, {"A"}}, true, "/c", InSet({"/c/unknown.jpg"}));
    EXPECT_TRUE(fill.NoAlbum);
    EXPECT_EQ(fill.Albums, QStringList{"L"});
    ASSERT_EQ(fill.Thumbs.size(), 2u);
    EXPECT_EQ(fill.Thumbs.back(), (ThumbEntry{"/c/unknown.jpg", "-1", "No Album"}));
    // With thumbnails switched off none are returned, even though a matching file exists.
    EXPECT_TRUE(
        FillForArtists(songs, 3, {false, {"A"}}, false, "/c", InSet({"/c/unknown.jpg"})).Thumbs.empty());
}

struct ThumbCase {
    QSet<QString> Files;
    QString Expected;
};
class ThumbnailOrder : public ::testing::TestWithParam<ThumbCase> {};
TEST_P(ThumbnailOrder, FirstExistingFileWins) {
    EXPECT_EQ(ThumbnailFile("/c", "The Band", "Best Of", InSet(GetParam().Files)), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cache, ThumbnailOrder,
    ::testing::Values(ThumbCase{{"/c/theband-bestof.png", "/c/theband.jpg"}, "/c/theband-bestof.png"},
                      ThumbCase{{"/c/theband-bestof.jpg", "/c/theband-bestof.png"}, "/c/theband-bestof.jpg"},
                      ThumbCase{{"/c/theband.jpg", "/c/theband.png"}, "/c/theband.png"},
                      ThumbCase{{"/c/theband.jpg", "/c/unknown.jpg"}, "/c/theband.jpg"},
                      ThumbCase{{"/c/unknown.jpg"}, "/c/unknown.jpg"}, ThumbCase{{}, ""}),
    CaseNamer([](const auto &c) { return c.Expected; }));

// The listed check answers as a lookup on the disk would, inside the folder and out of it.
TEST(ListedFolderExists, AnswersAsTheDiskDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.path() + "/cache";
    ASSERT_TRUE(WriteBytes(cache + "/Queen-Jazz.jpg", "x"));
    ASSERT_TRUE(WriteBytes(cache + "/.hidden.png", "x"));
    ASSERT_TRUE(QDir().mkpath(cache + "/folder.png"));
    // A link whose target is missing: QFileInfo::exists follows links and answers false, so
    // finding the name in the folder is not enough.
    ASSERT_TRUE(QFile::link(cache + "/gone.jpg", cache + "/broken.jpg"));
    ASSERT_TRUE(WriteBytes(dir.path() + "/outside.jpg", "x"));
    // Made only after the files are in place, so the answers hold whether the folder is listed now
    // or at the first question.
    const FileExists listed = ListedFolderExists(cache);
    // The expected answer comes from the disk, not from a constant, because "queen-jazz.jpg"
    // exists or not depending on whether the file system heeds letter case.
    for (const QString &path : {cache + "/Queen-Jazz.jpg", cache + "/queen-jazz.jpg", cache + "/.hidden.png",
                                cache + "/folder.png", cache + "/broken.jpg", cache + "/missing.jpg",
                                dir.path() + "/outside.jpg", dir.path() + "/nothing.jpg", cache + "/folder.png/x"})
        EXPECT_EQ(listed(path), QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(listed(QDir(cache).filePath("Queen-Jazz.jpg")));
}

// A column past the threshold is set to its cap, which may be wider than its content: 103 becomes
// 106, while 90 stays. In the second call columns 3 and 4 both hold 200 but have different caps:
// 360 / 3.6 = 100 and 360 / 3.5 = 102.86, rounded to 103.
TEST(CappedColumnWidths, CapsWidenAndRoundHalfToEven) {
    // W=370: T = round(100) = 100; column 3 content 103 goes to round(105.71) = 106.
    EXPECT_EQ(CappedColumnWidths({10, 150, 30, 103, 90, 40, 40}, 370, 3.5f),
              (std::vector<int>{10, 100, 30, 106, 90, 40, 40}));
    // Queue: column 3 uses W / 3.6.
    EXPECT_EQ(CappedColumnWidths({10, 50, 30, 200, 200, 40, 40}, 360, 3.6f),
              (std::vector<int>{10, 50, 30, 100, 103, 40, 40}));
    // A tie goes to the even neighbour; std::round would make 3 of 2.5.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
}

TEST(ArtistLists, CaseVariantsMakeOneEntryAndEmptyAlbumComesFirst) {
    std::vector<TSong> songs{Song("ABBA", "Gold"), Song("Abba", "Arrival"), Song("ABBA", ""),
                             Song("ABBA", "Dead", 1, true), Song("X", "gold")};
    // "Dead" is missing because its only song is deleted. The empty entry stands for song 2, which
    // has no album.
    EXPECT_EQ(AlbumsOfArtist(songs, 5, false, "ABBA"), (QStringList{"", "Arrival", "Gold"}));
    EXPECT_EQ(AlbumsOfArtist(songs, 5, true, ""), (QStringList{"", "Arrival", "Gold"}));
    // The album list merged "Gold" and "gold": its click lists both.
    EXPECT_EQ(ArtistsOfAlbum(songs, 5, "Gold"), (QStringList{"ABBA", "X"}));
    EXPECT_EQ(SongsWithAlbum(songs, 5, "gold"), (std::vector<int>{0, 4}));
    EXPECT_EQ(SongsOfArtistAlbum(songs, 5, false, "abba", true, {}), (std::vector<int>{0, 1, 2}));
    // An empty album name with the all-albums flag off means songs without an album, not every
    // album; the call above sets the flag and gets all three.
    EXPECT_EQ(SongsOfArtistAlbum(songs, 5, false, "ABBA", false, ""), std::vector<int>{2});
    EXPECT_EQ(SongsOfArtistAlbum(songs, 5, true, {}, false, "GOLD"), (std::vector<int>{0, 4}));
}

// The name lists read like the user's language: letters with accents sort among their
// base letters (or where the language puts them), and letter case is ignored beyond ASCII.
struct NameOrderCase {
    const char *locale;
    QStringList added, listed;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameOrderCase. A failing case is then shown by its locale.
void PrintTo(const NameOrderCase &c, std::ostream *os) { *os << c.locale; }
class NameOrder : public ::testing::TestWithParam<NameOrderCase> {
protected:
    // The default locale belongs to the whole process. Resetting it here, which also happens after
    // a failed check, keeps a case's language out of later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};
TEST_P(NameOrder, SortsByTheLanguageAndFoldsCaseBeyondAscii) {
    QLocale::setDefault(QLocale(GetParam().locale));
    NameList names;
    for (const QString &name : GetParam().added)
        names.Add(name);
    EXPECT_EQ(names.Sorted(), GetParam().listed);
    // Names that differ only in case count once, and the first spelling added is the one listed:
    // eight names go in for the first case and five come out, with "Zoe" kept over "zoe".
    EXPECT_EQ(names.Count(), GetParam().listed.size());
    // As stored UTF-8, each spelling twice: the same list.
    NameList stored;
    for (int round = 0; round < 2; ++round)
        for (const QString &name : GetParam().added)
            stored.AddUtf8(name.toUtf8().toStdString());
    EXPECT_EQ(stored.Sorted(), GetParam().listed);
}
// "a10" sorts before "a9" because digits are compared as characters, not as numbers.
INSTANTIATE_TEST_SUITE_P(
    ArtistLists, NameOrder,
    ::testing::Values(NameOrderCase{"en_US",
                                    {"Zoe", QString::fromUtf8("\u00e9mile"), QString::fromUtf8("\u00c4rzte"),
                                     "abba", QString::fromUtf8("\u00c9MILE"), QString::fromUtf8("\u00c9mile"),
                                     "zoe", "Eagles"},
                                    {"abba", QString::fromUtf8("\u00c4rzte"), "Eagles",
                                     QString::fromUtf8("\u00e9mile"), "Zoe"}},
                      // Swedish puts Ä after Z.
                      NameOrderCase{"sv_SE",
                                    {QString::fromUtf8("\u00c4rzte"), "Zoe", "Abba"},
                                    {"Abba", "Zoe", QString::fromUtf8("\u00c4rzte")}},
                      NameOrderCase{"en_US", {"b", "B", "a10", "a9", "A"}, {"A", "a10", "a9", "b"}}),
    CaseNamer([](const auto &c) { return c.locale; }));

// Case variants merge but accents do not: "Ete" stays an entry of its own beside "Été". Comparing
// by code point would put "Été" after "Zen".
TEST(ArtistLists, AlbumsOfArtistFoldCaseLikeTheNameList) {
    std::vector<TSong> songs{Song("X", "\u00c9t\u00e9"), Song("X", "\u00e9t\u00e9"), Song("X", "Zen"),
                             Song("X", "Ete")};
    QLocale::setDefault(QLocale("en_US"));
    EXPECT_EQ(AlbumsOfArtist(songs, 4, true, ""), (QStringList{"Ete", "\u00c9t\u00e9", "Zen"}));
    const ArtistGridFill fill = FillForArtists(songs, 4, {true, {}}, false, "/cache", kNoFiles);
    EXPECT_EQ(fill.Albums, (QStringList{"Ete", "\u00c9t\u00e9", "Zen"}));
    // Reached even when a check above fails, since EXPECT carries on. An ASSERT added before this
    // line could return early and leave en_US set for later tests.
    QLocale::setDefault(QLocale::system());
}

// Qt captions treat a single & as the mark of a shortcut key, so it is doubled there, while Folder
// keeps the real name. The "s" level is the artist's first letter in lower case.
TEST(CopyTargets, FiveTargetsWithDoubledAmpersandInCaptions) {
    const std::vector<CopyTarget> t = CopyTargetsFor("/mnt/music", "Simon & Garfunkel", "Bridge");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].Folder, "/mnt/music");
    EXPECT_EQ(t[1].Folder, "/mnt/music/Simon & Garfunkel");
    EXPECT_EQ(t[2].Folder, "/mnt/music/Simon & Garfunkel/Bridge");
    EXPECT_EQ(t[3].Folder, "/mnt/music/s/Simon & Garfunkel");
    EXPECT_EQ(t[4].Folder, "/mnt/music/s/Simon & Garfunkel/Bridge");
    EXPECT_EQ(t[4].Caption, "/mnt/music/s/Simon && Garfunkel/Bridge");
}

// The slash in "/base/" matters: without it a sibling such as "/basement" would pass.
TEST(CopyTargets, TagTextsNeverLeaveTheBaseFolder) {
    for (const auto &[artist, album] : std::vector<std::pair<QString, QString>>{
             {"../../x", "a/b"}, {"..", ".."}, {"/etc", "."}, {"", ""}}) {
        for (const CopyTarget &t : CopyTargetsFor("/base", artist, album))
            EXPECT_TRUE(t.Folder == "/base" || t.Folder.startsWith("/base/")) << t.Folder.toStdString();
    }
    EXPECT_EQ(CopyTargetsFor("/base", "a/b", "x")[1].Folder, "/base/a_b");
    // An artist of ".." gives no usable folder name, so the targets built on it drop out and just
    // the base is left.
    EXPECT_EQ(CopyTargetsFor("/base", "..", "x").size(), 1u);
}

// "Greatest Hits" gives only A's song, although B has the title in another case. "Live" gives both
// artists' songs, 2 and 3, and leaves out the deleted song 4.
TEST(GetSongsFromAlbum, SharedTitlesNeedTheArtistOthersDoNot) {
    std::vector<TSong> songs{Song("A", "Greatest Hits"), Song("B", "greatest hits"), Song("A", "Live"),
                             Song("B", "LIVE"), Song("B", "live", 2, true)};
    EXPECT_EQ(GetSongsFromAlbum(songs, 5, {"0", "A", "Greatest Hits", false, -1, {}}), std::vector<int>{0});
    EXPECT_EQ(GetSongsFromAlbum(songs, 5, {"2", "A", "Live", false, -1, {}}), (std::vector<int>{2, 3}));
}

// Id "-1" is that of the "No Album" thumbnail. With A and B selected, A's songs 1 and 3 come
// before B's 0; showing all thumbnails brings in C and returns to song order. Song 4 has an album
// and is in neither result.
TEST(GetSongsFromAlbum, NoAlbumThumbForSelectedArtistsOrAll) {
    std::vector<TSong> songs{Song("B", ""), Song("A", ""), Song("C", ""), Song("A", ""), Song("B", "x")};
    AlbumSearch search{"-1", {}, {}, false, 2, {"A", "B"}};
    EXPECT_EQ(GetSongsFromAlbum(songs, 5, search), (std::vector<int>{1, 3, 0}));
    search.ShowAllThumbs = true;
    EXPECT_EQ(GetSongsFromAlbum(songs, 5, search), (std::vector<int>{0, 1, 2, 3}));
}

// Sorted as text, these indexes would come out as 100, 101, 98, 99.
TEST(GetSongsFromAlbum, NumbersStayInSongOrderAcrossDigitCounts) {
    std::vector<TSong> songs(102, Song("Z", "other"));
    for (int k = 98; k <= 101; ++k)
        songs[static_cast<std::size_t>(k)] = Song("A", "L");
    EXPECT_EQ(GetSongsFromAlbum(songs, 102, {"98", "A", "L", false, -1, {}}),
              (std::vector<int>{98, 99, 100, 101}));
}

// The files are real ones in a temporary folder. GoogleTest builds a new fixture for each test, so
// a deletion in one test does not reach the next.
class AlbumDelete : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (int k = 0; k < 3; ++k) {
            TSong s = Song("A", "L", static_cast<uint8_t>(k + 1));
            // The closing slash is needed: File() joins path and name without adding one.
            s.Path = Dir.path() + "/";
            ASSERT_TRUE(WriteBytes(Dir.path() + "/" + s.FileName.Text(), "audio"));
            Songs.push_back(s);
        }
    }
    QString File(int k) const {
        return Songs[static_cast<std::size_t>(k)].Path.Text() +
               Songs[static_cast<std::size_t>(k)].FileName.Text();
    }
    QTemporaryDir Dir;
    std::vector<TSong> Songs;
};

TEST_F(AlbumDelete, DeletesTickedFilesOnlyAndMarksThem) {
    // The ticks run parallel to the indexes: the second false leaves song 1 alone and also makes
    // AllTicked false.
    const AlbumDeleteResult r = DeleteAlbumSongs(Songs, 3, {0, 1, 2}, {true, false, true}, FileOps::Real());
    EXPECT_EQ(r.Deleted, (std::vector<int>{0, 2}));
    EXPECT_FALSE(r.AllTicked);
    EXPECT_TRUE(r.Failed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(File(0)));
    EXPECT_TRUE(QFileInfo::exists(File(1)));
    EXPECT_TRUE(Songs[0].Deleted && !Songs[1].Deleted && Songs[2].Deleted);
    // Already deleted: not deleted again.
    EXPECT_TRUE(DeleteAlbumSongs(Songs, 3, {0}, {true}, FileOps::Real()).Deleted.empty());
}

TEST_F(AlbumDelete, AFileThatStaysIsReportedAndItsSongKept) {
    FileOps stubborn = FileOps::Real();
    // Only the removal is replaced; the other file operations stay real.
    stubborn.Remove = [](const QString &) { return false; };
    const AlbumDeleteResult r = DeleteAlbumSongs(Songs, 3, {0, 1}, {true, true}, stubborn);
    EXPECT_TRUE(r.Deleted.empty());
    EXPECT_EQ(r.Failed, (QStringList{File(0), File(1)}));
    EXPECT_FALSE(Songs[0].Deleted);
    // A file already gone counts as deleted.
    QFile::remove(File(2));
    // The replaced Remove still returns false, so this success cannot come from a removal.
    EXPECT_EQ(DeleteAlbumSongs(Songs, 3, {2}, {true}, stubborn).Deleted, std::vector<int>{2});
}

TEST_F(AlbumDelete, RecordsPointingOutsideTheirFolderOrOutOfRangeAreRefused) {
    int removes = 0;
    // Remove counts its calls and reports success, so a record that slipped through would show
    // both in the count and in Deleted.
    FileOps counting{[](const QString &) { return true; }, [&](const QString &) { return ++removes, true; }};
    Songs[0].FileName = "../escape.mp3";
    Songs[1].Path = "relative/";
    const AlbumDeleteResult r = DeleteAlbumSongs(Songs, 3, {0, 1, 7, -1}, {true, true, true, true}, counting);
    EXPECT_EQ(removes, 0);
    // Four indexes are refused but two are reported: 7 and -1 lie outside the array and have no
    // song whose file could be named.
    EXPECT_EQ(r.Failed.size(), 2);
    EXPECT_TRUE(r.Deleted.empty());
}

} // namespace browselists_test

// Tests of the M3U playlists: which lines are entries and where they point, matching the
// entries against the library, and the search below the enabled music folders.
#include "library/m3uplaylist.h"
#include "support/tempdir.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace m3uplaylist_test {

namespace {

// Folder and file name are stored apart, so callers give the folder with its closing slash, as in
// "/elsewhere/" or m + "A/".
TSong Song(const QString &path, const QString &file) {
    TSong s;
    s.Path = path;
    s.FileName = file;
    return s;
}

// Lines holds the list already split and decoded, so these cases need no file on disk.
struct EntryCase {
    const char *Name;
    QStringList Lines;
    QStringList Expected; // "M" stands for the M3U file's folder
};

class M3UEntries : public ::testing::TestWithParam<EntryCase> {};
// Nothing here creates /lists/party, so the expected paths follow from the text of the entry and
// of the list's own path.
TEST_P(M3UEntries, NameTheFilesTheListMeans) {
    const EntryCase &c = GetParam();
    QStringList expected;
    // The replacement hits every "M/" in a path, so an expected path may contain these two
    // characters only as the marker. "M/rel/x.mp3" becomes "/lists/party/rel/x.mp3".
    for (const QString &path : c.Expected)
        expected << QString(path).replace("M/", "/lists/party/");
    EXPECT_EQ(M3UEntryPaths("/lists/party/mix.m3u", c.Lines), expected);
}
INSTANTIATE_TEST_SUITE_P(
    M3U, M3UEntries,
    ::testing::Values(
        EntryCase{"CommentsAndStreamsSkipped",
                  {"#EXTINF:123,Band - Song", "a.mp3", "http://radio/x", "", "/abs/b.mp3"},
                  {"M/a.mp3", "/abs/b.mp3"}},
        EntryCase{"ByteOrderMarkBeforeTheHeader", {QString(QChar(0xFEFF)) + "#EXTM3U", "c.ogg"}, {"M/c.ogg"}},
        EntryCase{"BackslashSeparatesRelativeFoldersJoinedToTheList", {"rel\\x.mp3"}, {"M/rel/x.mp3"}},
        EntryCase{"ParentFolderOfTheList", {"../other/y.flac"}, {"/lists/other/y.flac"}},
        EntryCase{"FileAtTheRoot", {"/z.mp3"}, {"/z.mp3"}},
        EntryCase{"UpperCaseHttpIsAFileName", {"HTTPfile.mp3"}, {"M/HTTPfile.mp3"}},
        EntryCase{"FileUrlsOfThisMachine",
                  {"file:///music/A%20B/caf%C3%A9.mp3", "file://localhost/x/y.ogg", "FILE:///u/../v.mp3"},
                  {"/music/A B/caf\u00e9.mp3", "/x/y.ogg", "/v.mp3"}},
        EntryCase{"FileUrlOfAnotherHostKeptAsWritten", {"file://nas/share/a.mp3"}, {"file://nas/share/a.mp3"}},
        EntryCase{"ForeignAbsolutePathNotBelowTheListKeptAsWritten",
                  {"C:\\Music\\a.mp3", "\\\\server\\share\\b.mp3"},
                  {"C:\\Music\\a.mp3", "\\\\server\\share\\b.mp3"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// Songs holds indices into the library in the order of the list: last.mp3 (index 2) is named
// before first.mp3 (index 0), hence {2, 0}.
TEST(M3UOpen, FindsFirstAndLastSongsInFileOrderAndListsMissingFiles) {
    QTemporaryDir dir;
    const QString m = dir.path() + "/";
    // stranger.mp3 exists on disk but not in the library, so it must appear in neither result.
    for (const char *name : {"first.mp3", "last.mp3", "stranger.mp3"})
        ASSERT_TRUE(WriteBytes(m + name, "x"));
    const std::vector<TSong> songs{Song(m, "first.mp3"), Song("/elsewhere/", "mid.mp3"), Song(m, "last.mp3")};
    ASSERT_TRUE(WriteBytes(m + "list.m3u", "#EXTM3U\r\nlast.mp3\r\ngone1.mp3\r\nstranger.mp3\r\nfirst.mp3\r\n"
                                           "gone2.mp3\r\n"));
    const auto entries = ReadM3UEntries(m + "list.m3u");
    ASSERT_TRUE(entries.has_value());
    const TOpenedM3U opened = MatchM3U(*entries, songs, 3);
    EXPECT_EQ(opened.Songs, (std::vector<int>{2, 0}));
    EXPECT_EQ(opened.Missing, (QStringList{m + "gone1.mp3", m + "gone2.mp3"}));
    // A list that cannot be opened gives no value, which keeps it distinct from a list without
    // entries.
    EXPECT_FALSE(ReadM3UEntries(m + "none.m3u").has_value());
}

// A list another player wrote: its own code page, URLs and the paths of another system.
TEST(M3UOpen, Latin1UrlAndForeignEntriesFindTheirFilesBelowTheList) {
    QTemporaryDir dir;
    const QString m = dir.path() + "/";
    // No step makes the folder A, so the test relies on WriteBytes to create it.
    for (const QString &name : {QString("Caf\u00e9.mp3"), QString("A/two b.mp3"), QString("A/three.mp3")})
        ASSERT_TRUE(WriteBytes(m + name, "x"));
    // Encoding turns the blank into %20, so the entry is found only if the URL is decoded again.
    const QByteArray url = QUrl::fromLocalFile(m + "A/two b.mp3").toEncoded();
    // The lone byte E9 is é in Latin-1 and not valid UTF-8 before a dot. The C: path has no
    // counterpart here, but its tail A\three.mp3 exists below the list's folder; no tail of the D:
    // path does, so that entry stays as written.
    ASSERT_TRUE(WriteBytes(m + "list.m3u", "Caf\xe9.mp3\r\n" + url + "\r\nC:\\Users\\me\\A\\three.mp3\r\n"
                                           "D:/Other/gone.mp3\r\nfile://nas/x.mp3\r\n"));
    const auto entries = ReadM3UEntries(m + "list.m3u");
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, (QStringList{m + "Caf\u00e9.mp3", m + "A/two b.mp3", m + "A/three.mp3", "D:/Other/gone.mp3",
                                     "file://nas/x.mp3"}));
    // "two b.mp3" is left out of the library on purpose: it exists, so it is not missing, and it
    // has no index to report.
    const TOpenedM3U opened = MatchM3U(*entries, {Song(m, "Caf\u00e9.mp3"), Song(m + "A/", "three.mp3")}, 2);
    EXPECT_EQ(opened.Songs, (std::vector<int>{0, 1}));
    EXPECT_EQ(opened.Missing, (QStringList{"D:/Other/gone.mp3", "file://nas/x.mp3"}));
}

// The library song shares only the file name; its folder /m/ differs, so it must not match.
TEST(M3UOpen, ExistingFilesOutsideTheLibraryGiveNoSongs) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.path() + "/a.mp3", "x"));
    const TOpenedM3U opened = MatchM3U({dir.path() + "/a.mp3"}, {Song("/m/", "a.mp3")}, 1);
    EXPECT_TRUE(opened.Songs.empty());
    EXPECT_TRUE(opened.Missing.isEmpty());
}

TEST(M3USearch, SearchesEnabledFoldersWithTheirExcludedSubfoldersAndSurvivesLinkLoops) {
    QTemporaryDir dir;
    const QString r = dir.path();
    for (const char *file : {"/on/a.m3u", "/on/skip/b.M3U", "/on/song.mp3", "/off/c.m3u", "/ext/d.m3u"})
        ASSERT_TRUE(WriteBytes(r + file, "#EXTM3U\n"));
    // The link leads from on/skip back to on. A search that followed it without end would hang,
    // and one that followed it once would list a.m3u twice.
    ASSERT_TRUE(QFile::link(r + "/on", r + "/on/skip/loop"));
    TSettings settings;
    settings.IncludeLocaleDirs.Add(r + "/on", true);
    settings.IncludeLocaleDirs.Add(r + "/off", false);
    // Excluding the folder does not hide its playlists: b.M3U is still expected, also with its
    // upper-case ending.
    settings.ExcludeLocaleDirs.Add(r + "/on/skip", true);
    settings.IncludeExternalDirs.Add(r + "/ext", true);
    // This folder is never created; the search has to pass over it and still return the others.
    settings.IncludeExternalDirs.Add(r + "/missing", true);
    const M3USearchFolders folders = M3USearchFoldersOf(settings);
    settings.IncludeLocaleDirs.Clear(); // the search works on its own copy
    EXPECT_EQ(FindM3UFiles(folders), (QStringList{r + "/on/a.m3u", r + "/on/skip/b.M3U", r + "/ext/d.m3u"}));
    // The flag is set before the search starts, so not even the first folder may contribute a
    // file.
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(FindM3UFiles(folders, &cancelled).isEmpty());
}

} // namespace

} // namespace m3uplaylist_test

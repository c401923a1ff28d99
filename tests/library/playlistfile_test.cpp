// Tests of the own playlist files: names kept inside the folder, matching against the
// library, rewrites that keep other libraries' lines, and safe writing.
#include "library/playlistfile.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace playlistfile_test {

namespace {

// Runs the playlist functions on small hand-built song lists and on real files in temporary
// folders, then checks what they return and which bytes are left on disk. The path under test runs
// from file lines, through matching against the library, to rows that remember the line they came
// from, and back to a rewritten list of lines. Tests that touch the disk make their own
// QTemporaryDir, so no file passes from one test to the next.
TSong Song(const QString &path, const QString &file) {
    TSong s;
    s.Path = path;
    s.FileName = file;
    return s;
}

// Songs 0 and 3 share one path, so a test can tell whether the first match wins. The index in this
// vector is the song number expected in opened.Songs, for example 2 for /m/b/3.flac.
std::vector<TSong> Library() {
    return {Song("/m/a/", "1.mp3"), Song("/m/a/", "2.mp3"), Song("/m/b/", "3.flac"), Song("/m/a/", "1.mp3")};
}

class PlaylistName : public ::testing::TestWithParam<const char *> {};
TEST_P(PlaylistName, IsRefusedWhenItLeavesTheFolder) {
    QTemporaryDir dir;
    EXPECT_FALSE(PlaylistFilePath(dir.path(), QString::fromUtf8(GetParam())).has_value());
}
// The blank and dot names hold no slash, so a check for separators alone would let them through.
INSTANTIATE_TEST_SUITE_P(Playlist, PlaylistName,
                         ::testing::Values("../x", "a/b", "", "   ", ".", "..", "a\nb"),
                         CaseNamer([](const auto &c) { return c; }));

TEST(PlaylistNameAccepted, PlainNamesStayInTheFolder) {
    QTemporaryDir dir;
    const auto path = PlaylistFilePath(dir.path(), "Party (copy)");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The caller passes the bare name; the extension is added by PlaylistFilePath, and spaces and
    // brackets stay as they are.
    EXPECT_EQ(QFileInfo(*path).fileName(), "Party (copy).vyk");
}

TEST(PlaylistOpen, MatchesFirstSongKeepsUnmatchedLinesAndReadsCrLf) {
    QTemporaryDir dir;
    const QString file = dir.filePath("p.vyk");
    // Five line ends but four lines: the blank second line is dropped on reading and the \r goes
    // with the line end.
    ASSERT_TRUE(WriteBytes(file, "/m/b/3.flac\r\n\r\n/gone/x.mp3\r\n/m/a/1.mp3\r\n/m/b/3.flac\r\n"));
    const auto lines = ReadPlaylistLines(file);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 4);
    const TOpenedPlaylist opened = MatchPlaylist(*lines, Library(), 4);
    EXPECT_EQ(opened.Songs, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(opened.LineOfRow, (std::vector<int>{0, 2, 3}));
    // A missing file gives an empty optional, which differs from a playlist that has no lines.
    EXPECT_FALSE(ReadPlaylistLines(dir.filePath("missing.vyk")).has_value());
}

TEST(PlaylistOpen, DeletedAndOutOfRangeSongsNeverMatch) {
    std::vector<TSong> songs = Library();
    songs[0].Deleted = true;
    const TOpenedPlaylist opened = MatchPlaylist({"/m/a/1.mp3", "/m/b/3.flac"}, songs, 2);
    EXPECT_TRUE(opened.Songs.empty()); // song 0 deleted, song 2 beyond the count, song 3 too
}

TEST(PlaylistOpen, LongPathsMatchWhoeverWroteThem) {
    const QString folder = "/m/" + QString(200, 'f') + "/";
    const QString name = QString(100, 'n') + ".mp3";
    const std::vector<TSong> songs{Song(folder, name)};
    const QString full = PlaylistLineFor(songs[0]);
    ASSERT_GT(full.toUtf8().size(), 255);
    // The full line is 204 bytes of folder plus 104 of name, 308 in total. It is plain ASCII, so
    // the cut at 255 bytes splits no character.
    const QString cut = QString::fromUtf8(full.toUtf8().left(255));
    EXPECT_EQ(MatchPlaylist({full, cut}, songs, 1).Songs, (std::vector<int>{0, 0}));
}

TEST(PlaylistRewrite, RemovalAndReorderLeaveUnmatchedLinesInPlace) {
    TOpenedPlaylist p;
    p.Lines = {"A", "other-1", "B", "C", "other-2"};
    p.Songs = {1, 2, 3};
    p.LineOfRow = {0, 2, 3};
    // Row 1 (B) removed.
    EXPECT_EQ(RewritePlaylistLines(p, {0, 2}), (QStringList{"A", "other-1", "C", "other-2"}));
    // Reordered C, A, B.
    EXPECT_EQ(RewritePlaylistLines(p, {2, 0, 1}), (QStringList{"C", "other-1", "A", "B", "other-2"}));
}

TEST(PlaylistWrite, WritesLfLinesAndAppends) {
    QTemporaryDir dir;
    const QString file = dir.filePath("p.vyk");
    // Appending does not create a playlist: the call fails and leaves no empty file behind.
    EXPECT_FALSE(AppendPlaylistLines(file, {"x"}));
    EXPECT_FALSE(QFileInfo::exists(file));
    // An entry with a line break would read back as two lines, so it is left out while the rest is
    // still written.
    ASSERT_TRUE(WritePlaylistLines(file, {"/a/1.mp3", "bad\nline", "/a/2.mp3"}));
    EXPECT_EQ(ReadBytes(file), "/a/1.mp3\n/a/2.mp3\n");
    ASSERT_TRUE(AppendPlaylistLines(file, {"/a/1.mp3"}));
    EXPECT_EQ(ReadBytes(file), "/a/1.mp3\n/a/2.mp3\n/a/1.mp3\n");
}

TEST(PlaylistWrite, AFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString file = sub + "/p.vyk";
    ASSERT_TRUE(WriteBytes(file, "/old\n"));
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool wrote = WritePlaylistLines(file, {"/new"});
    // The rights come back before a check can leave the test, because QTemporaryDir has to delete
    // the content of this folder at the end.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!wrote) {
        EXPECT_EQ(ReadBytes(file), "/old\n");
        return;
    }
    // Rights that ignore folder permissions: make the rename itself fail instead, with a
    // folder standing where the file should go.
    const QString blocked = dir.filePath("blocked.vyk");
    // This leaves a non-empty folder at the very path the playlist should take, which a file
    // cannot replace.
    ASSERT_TRUE(WriteBytes(blocked + "/inside", "/old\n"));
    EXPECT_FALSE(WritePlaylistLines(blocked, {"/new"}));
    EXPECT_EQ(ReadBytes(blocked + "/inside"), "/old\n");
}

TEST(PlaylistFiles, ListCopyRenameDeleteReportTheirResults) {
    QTemporaryDir dir;
    EXPECT_TRUE(ListPlaylists(dir.path()).isEmpty());
    const QString a = *PlaylistFilePath(dir.path(), "a");
    const QString b = *PlaylistFilePath(dir.path(), "b");
    ASSERT_TRUE(CreatePlaylistFile(a));
    ASSERT_TRUE(WriteBytes(dir.filePath("sub/c.vyk"), "")); // sub-folders are not listed
    // The list holds bare names without the extension, the same form that PlaylistFilePath takes.
    EXPECT_EQ(ListPlaylists(dir.path()), QStringList{"a"});
    EXPECT_TRUE(CopyPlaylistFile(a, b));
    EXPECT_FALSE(CopyPlaylistFile(a, b)); // the target exists
    EXPECT_FALSE(CopyPlaylistFile(a, a));
    // Renaming does not replace an existing playlist either; both files must survive, since b is
    // renamed and a deleted below.
    EXPECT_FALSE(RenamePlaylistFile(a, b));
    EXPECT_TRUE(RenamePlaylistFile(b, *PlaylistFilePath(dir.path(), "c")));
    EXPECT_EQ(ListPlaylists(dir.path()), (QStringList{"a", "c"}));
    EXPECT_TRUE(DeletePlaylistFile(a));
    EXPECT_FALSE(DeletePlaylistFile(a));
    EXPECT_EQ(ListPlaylists(dir.path()), QStringList{"c"});
}

} // namespace

} // namespace playlistfile_test

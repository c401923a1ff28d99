// A folder the scan reaches both directly and through a symbolic link is stored under its
// own path, so removing the link costs no song its rating or play count; a folder reached
// only through a link keeps the link's path, the one the user chose.
#include "support/sessionrows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace folderlinks_session_test {

namespace {

// Beside each real folder a link to it: which of the two a folder walk meets first is up to
// the file system, so several pairs make the link come first for some of them.
constexpr int kPairs = 6;

QString PairFolder(const UserSession &user, int i) { return user.MusicFolder() + QString("/g%1").arg(i); }

TEST(FolderLinks, AFolderAlsoReachedThroughALinkKeepsItsSongsWhenTheLinkIsRemoved) {
    UserSession user;
    for (int i = 0; i < kPairs; ++i) {
        ASSERT_TRUE(user.MakeSong(QString("g%1/real/song%1.mp3").arg(i), "Ann", QString("Song %1").arg(i)));
        ASSERT_TRUE(QFile::link("real", PairFolder(user, i) + "/link"));
    }
    // Reached only through a link: a folder outside the music folder.
    ASSERT_TRUE(user.MakeSong("../elsewhere/outside.mp3", "Bob", "Outside"));
    ASSERT_TRUE(QFile::link(user.HomeFolder() + "/elsewhere", user.MusicFolder() + "/outside"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, kPairs + 1));
    LibraryState &lib = user.Window().Lib;
    for (int i = 0; i < lib.SongCount; ++i) {
        TSong &song = lib.Songs[size_t(i)];
        if (song.FileName.Text() == "outside.mp3")
            EXPECT_EQ(song.Path.Text(), user.MusicFolder() + "/outside/");
        else
            EXPECT_TRUE(song.Path.Text().endsWith("/real/")) << song.FullPath().toStdString();
        song.Rating = 3; // what earlier sessions gave the songs
        song.PlayCount = 7;
    }
    ASSERT_TRUE(user.Close());
    user.End();

    for (int i = 0; i < kPairs; ++i)
        ASSERT_TRUE(QFile::remove(PairFolder(user, i) + "/link"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, kPairs + 1));
    for (int i = 0; i < user.Window().Lib.SongCount; ++i) {
        const TSong &song = user.Window().Lib.Songs[size_t(i)];
        EXPECT_EQ(song.Rating, 3) << song.FullPath().toStdString();
        EXPECT_EQ(song.PlayCount, 7) << song.FullPath().toStdString();
    }
}

} // namespace

} // namespace folderlinks_session_test

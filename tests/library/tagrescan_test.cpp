// Tests of re-reading every song's tags: what is read again, what the user's record keeps,
// and the lists built from it.
#include "library/tagrescan.h"

#include <gtest/gtest.h>

namespace tagrescan_test {

namespace {

TSong Song(const QString &path) {
    TSong song;
    song.SetFullPath(path);
    song.Artist = "Old artist";
    song.Album = "Old album";
    return song;
}

// Tags as the files hold them now, by path; no entry means a file without an artist tag.
SongFiller FakeFiller(QStringList *fromName) {
    return {[](TSong &song) {
                song.Artist = "";
                if (song.FileName.Text().startsWith("tagged"))
                    song.Artist = "New " + song.FileName.Text();
                song.Album = "Album of " + song.FileName.Text();
                song.CustomEQ = false;
                song.Rating = 0;
            },
            [fromName](TSong &song) {
                *fromName << song.FullPath();
                song.Artist = "From name";
                song.CustomEQ = false; // the file-name reader resets the flag
            }};
}

TEST(TagRescan, ReadsTheOnlySongOfALibrary) {
    std::vector<TSong> songs{Song("/m/tagged1.mp3"), TSong{}, TSong{}};
    QStringList fromName;
    const TagRescan result = RescanSongTags(songs, 1, FakeFiller(&fromName));
    EXPECT_EQ(result.Songs, 1);
    EXPECT_EQ(songs[0].Artist.Text(), "New tagged1.mp3");
    EXPECT_EQ(result.Artists, QStringList{"New tagged1.mp3"});
    EXPECT_EQ(result.Albums, QStringList{"Album of tagged1.mp3"});
    EXPECT_TRUE(fromName.isEmpty());
    EXPECT_EQ(songs[1], TSong{}); // the spare slots are no songs
}

TEST(TagRescan, FileNameOnlyWithoutArtistAndTheUsersSettingsKept) {
    std::vector<TSong> songs{Song("/m/tagged1.mp3"), Song("/m/plain.mp3"), Song("/m/tagged2.mp3")};
    songs[1].CustomEQ = true;
    songs[1].EQBands[3] = 7;
    songs[1].Rating = 4;
    songs[1].PlayCount = 12;
    QStringList fromName;
    std::vector<int> told;
    const TagRescan result =
        RescanSongTags(songs, 3, FakeFiller(&fromName), [&told](int song, const QString &) { told.push_back(song); });
    EXPECT_EQ(fromName, QStringList{"/m/plain.mp3"});
    EXPECT_EQ(songs[1].Artist.Text(), "From name");
    EXPECT_TRUE(songs[1].CustomEQ);
    EXPECT_EQ(songs[1].EQBands[3], 7);
    EXPECT_EQ(songs[1].Rating, 4);
    EXPECT_EQ(songs[1].PlayCount, 12);
    EXPECT_EQ(result.Artists, (QStringList{"From name", "New tagged1.mp3", "New tagged2.mp3"}));
    EXPECT_EQ(told, std::vector<int>{0});
}

TEST(TagRescan, ProgressEveryEightiethSong) {
    std::vector<TSong> songs(200, Song("/m/tagged.mp3"));
    QStringList fromName;
    std::vector<int> told;
    RescanSongTags(songs, 200, FakeFiller(&fromName), [&told](int song, const QString &) { told.push_back(song); });
    EXPECT_EQ(told, (std::vector<int>{0, 80, 160}));
}

} // namespace

} // namespace tagrescan_test

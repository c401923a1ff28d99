// Tests of song numbers held across a rebuild of the library: found again by path, or gone.
#include "library/queueorder.h"
#include "library/songremap.h"

#include <gtest/gtest.h>

namespace songremap_test {

namespace {

std::vector<TSong> Songs(const QStringList &paths) {
    std::vector<TSong> songs;
    for (const QString &path : paths) {
        songs.emplace_back();
        songs.back().SetFullPath(path);
    }
    songs.resize(songs.size() + 2); // the spare slots a scan leaves
    return songs;
}

TEST(SongRemap, FindsEverySongByItsPath) {
    const std::vector<TSong> before = Songs({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
    SongRemap remap(before, 3);
    // A folder added in front: every number moves, and b's file is gone.
    remap.Rebuilt(Songs({"/m/0.mp3", "/m/a.mp3", "/m/c.mp3"}), 3);
    EXPECT_EQ(remap.Map(0), 1);
    EXPECT_EQ(remap.Map(1), -1);
    EXPECT_EQ(remap.Map(2), 2);
    EXPECT_EQ(remap.Map(-1), -1); // a file from outside the library
    EXPECT_EQ(remap.Map(3), -1);  // the spare slot was no song
    EXPECT_EQ(remap.OldPath(1), "/m/b.mp3");
}

TEST(SongRemap, QueueRowsFollowTheirSongsAndGoWithThem) {
    const std::vector<TSong> before = Songs({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"});
    TPlayQueue queue;
    queue.AddAtEnd({3, 1, 2, 0}, 4);
    queue.SetShuffle(true, false, [](int lo, int) { return lo; });
    for (int row = 1; row <= queue.Count(); ++row)
        if (queue.SongAt(row) == 2) // c plays, wherever the shuffle put it
            queue.SetPlayingRow(row);
    SongRemap remap(before, 4);
    remap.Rebuilt(Songs({"/m/d.mp3", "/m/c.mp3", "/m/a.mp3", "/m/new.mp3"}), 4);

    EXPECT_EQ(queue.RemapSongs([&remap](int song) { return remap.Map(song); }), 1); // b went
    ASSERT_EQ(queue.Count(), 3);
    for (int row = 1; row <= queue.Count(); ++row)
        EXPECT_NE(queue.SongAt(row), -1);
    std::vector<int> order = queue.QueueOrder();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2})); // d, c, a: the unshuffled order by song
    ASSERT_GT(queue.PlayingRow(), 0);
    EXPECT_EQ(queue.SongAt(queue.PlayingRow()), 1); // c's new number
}

TEST(SongRemap, ThePlayingRowWhoseSongWentIsNoLongerPlaying) {
    TPlayQueue queue;
    queue.AddAtEnd({0, 1}, 2);
    queue.SetPlayingRow(2);
    EXPECT_EQ(queue.RemapSongs([](int song) { return song == 1 ? -1 : 5; }), 1);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.SongAt(1), 5);
    EXPECT_EQ(queue.PlayingRow(), 0);
}

} // namespace

} // namespace songremap_test

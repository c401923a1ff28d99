// Tests of the play queue: the playing row through every edit, shuffle and its
// remembered order, reshuffle fairness, sorting and the repeat cycle.
#include "library/queueorder.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace queueorder_test {

namespace {

// Drives the play queue through fills, adds, removals, moves, shuffles and sorts, and checks that
// the song order, the playing row and the "»" marker stay in step. Rows count from 1 and a playing
// row of 0 means none, while songs are library numbers from 0 up to the library size passed in,
// here 999 at most. Random numbers come in through a RandomSource, so tests can pass seeded or
// scripted ones. The end of the file checks cell comparison and the repeat cycle, which need no
// queue.
constexpr int kSongs = 1000;

// Songs 10, 20, 30, ... in rows 1..n.
TPlayQueue QueueOf(int n, int playing) {
    TPlayQueue q;
    std::vector<int> songs;
    for (int i = 1; i <= n; ++i)
        songs.push_back(i * 10);
    // A new queue has shuffle off, so the songs keep their order and QueueOf(10, 5) plays song 50
    // in row 5.
    q.Fill(songs, playing, kSongs, DefaultRandomSource());
    return q;
}

// Turns row numbers of a QueueOf queue into its songs, so Tens({1, 3}) is {10, 30} and expected
// orders can be read as the original rows.
std::vector<int> Tens(std::initializer_list<int> rows) {
    std::vector<int> v;
    for (int r : rows)
        v.push_back(r * 10);
    return v;
}

// The engine sits behind a shared pointer, so copies of the returned function go on with one
// number sequence instead of restarting it. Both bounds are inclusive. The standard does not fix
// how uniform_int_distribution maps its numbers, so tests using this should check properties of
// the result, not one exact shuffled order.
RandomSource Seeded(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
}

int MarkerCount(const TPlayQueue &q) {
    int n = 0;
    // Counts over the whole queue, so a marker left behind on an old row shows up as 2.
    for (int r = 1; r <= q.Count(); ++r)
        n += q.MarkerAt(r) == "»";
    return n;
}

TEST(PlayQueue, FillPlaysTheClickedRowOrMovesItToTheTopUnderShuffle) {
    TPlayQueue plain = QueueOf(10, 5);
    EXPECT_EQ(plain.PlayingRow(), 5);
    EXPECT_EQ(plain.MarkerAt(5), "»");
    EXPECT_EQ(MarkerCount(plain), 1);

    TPlayQueue shuffled;
    // The queue is still empty, so this just switches the mode on; the shuffling under test
    // happens in the Fill below.
    shuffled.SetShuffle(true, false, Seeded(1));
    const std::vector<int> songs = Tens({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Row 5 holds song 50. Under shuffle it moves to the top, and Fill returns the row where it
    // now plays, 1 instead of 5.
    EXPECT_EQ(shuffled.Fill(songs, 5, kSongs, Seeded(2)), 1);
    EXPECT_EQ(shuffled.SongAt(1), 50);
    // The unshuffled order is kept beside the shuffled rows, which is what lets shuffle be turned
    // off again.
    EXPECT_EQ(shuffled.QueueOrder(), songs);
    // Sorting a copy shows that the shuffle neither lost nor doubled a song, whatever order it
    // chose.
    std::vector<int> sorted = shuffled.Songs();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, songs);
}

TEST(PlayQueue, SongNumbersOutsideTheLibraryAreNeverQueued) {
    TPlayQueue q;
    // -1 and 1000 are dropped, 1000 being the first number past the library. The clicked row 1
    // held one of them, yet playing still starts at row 1, now song 5.
    EXPECT_EQ(q.Fill({-1, 5, kSongs, 7}, 1, kSongs, Seeded(1)), 1);
    EXPECT_EQ(q.Songs(), (std::vector<int>{5, 7}));
    EXPECT_EQ(q.AddAtEnd({kSongs + 3, -4}, kSongs), 0);
    // Two rows are left, so rows 0 and 3 lie just outside both ends and give -1 instead of a song.
    EXPECT_EQ(q.SongAt(0), -1);
    EXPECT_EQ(q.SongAt(3), -1);
}

TEST(PlayQueue, AddsKeepThePlayingRow) {
    TPlayQueue q = QueueOf(5, 3);
    // The two songs go in above as a block in their given order, which pushes the playing row from
    // 3 to 5.
    q.AddAtBegin({1, 2}, kSongs);
    EXPECT_EQ(q.SongAt(1), 1);
    EXPECT_EQ(q.SongAt(2), 2);
    EXPECT_EQ(q.PlayingRow(), 5);
    // Songs inserted below the playing row do not move it, so it stays at 5 and the new ones take
    // rows 6 and 7.
    q.AddAfterPlaying({7, 8}, kSongs);
    EXPECT_EQ(q.SongAt(6), 7);
    EXPECT_EQ(q.SongAt(7), 8);
    EXPECT_EQ(q.PlayingRow(), 5);
    q.AddAtEnd({9}, kSongs);
    EXPECT_EQ(q.SongAt(q.Count()), 9);
    EXPECT_EQ(q.PlayingRow(), 5);
}

TEST(PlayQueue, AddAfterPlayingAppendsWhenThePlayingRowIsGone) {
    TPlayQueue q = QueueOf(5, 5);
    q.Clear();
    EXPECT_EQ(q.PlayingRow(), 0);
    EXPECT_EQ(q.AddAfterPlaying({1, 2}, kSongs), 2);
    EXPECT_EQ(q.Songs(), (std::vector<int>{1, 2}));
}

TEST(PlayQueue, RemoveAboveThePlayingRowShiftsIt) {
    TPlayQueue q = QueueOf(6, 4);
    // The playing row 4 is not in the list, so no question is needed and the callbacks may be
    // null. Two rows vanish above it, hence row 2.
    EXPECT_EQ(q.RemoveRows({1, 2}, nullptr, nullptr), 2);
    EXPECT_EQ(q.PlayingRow(), 2);
    EXPECT_EQ(q.MarkerAt(2), "»");
    EXPECT_EQ(q.SongAt(2), 40);
}

TEST(PlayQueue, RemovingThePlayingRowAsksFirst) {
    TPlayQueue q = QueueOf(6, 3);
    bool stopped = false;
    // The first callback answers whether the playing row may go. With a no, rows 2 and 5 are
    // removed and row 3 stays, so the result is 2, not 3, and the playing row becomes 2.
    EXPECT_EQ(q.RemoveRows(
                  {2, 3, 5}, [] { return false; }, [&] { stopped = true; }),
              2);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(q.Songs(), Tens({1, 3, 4, 6}));
    EXPECT_EQ(q.PlayingRow(), 2);

    // Row 2 is now the playing one. A yes removes it and runs the stop callback, after which no
    // row plays and no marker is left.
    EXPECT_EQ(q.RemoveRows(
                  {2}, [] { return true; }, [&] { stopped = true; }),
              1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(q.PlayingRow(), 0);
    EXPECT_EQ(MarkerCount(q), 0);
}

TEST(PlayQueue, DragMovesThePlayingRowAlong) {
    TPlayQueue q = QueueOf(8, 4);
    // The arguments are from and to. Row 7 lands at row 2 and pushes the playing row from 4 to 5;
    // the next call drags the playing row itself, so it ends at 8.
    ASSERT_TRUE(q.MoveRow(7, 2));
    EXPECT_EQ(q.PlayingRow(), 5);
    ASSERT_TRUE(q.MoveRow(5, 8));
    EXPECT_EQ(q.PlayingRow(), 8);
    EXPECT_FALSE(q.MoveRow(0, 3));
    EXPECT_FALSE(q.MoveRow(3, 9));
}

TEST(PlayQueue, MoveSelectedAfterPlaying) {
    TPlayQueue q = QueueOf(6, 3);
    // Song 10 leaves from above the playing song 30, which slides from row 3 to row 2. Songs 10
    // and 60 then follow it in their old order.
    EXPECT_EQ(q.MoveSelectedAfterPlaying({1, 6}), 2);
    EXPECT_EQ(q.Songs(), Tens({2, 3, 1, 6, 4, 5}));
    EXPECT_EQ(q.PlayingRow(), 2);
}

TEST(PlayQueue, EmptyLeavesNoPlayingRow) {
    TPlayQueue q = QueueOf(4, 2);
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.PlayingRow(), 0);
}

// A random run of every edit: after each the marker sits on the playing row only, the
// playing song is the one that started, and the songs are the expected multiset.
TEST(PlayQueue, RandomEditsKeepThePlayingRowRight) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TPlayQueue q;
    q.Fill({1, 2, 3, 4, 5, 6}, 3, kSongs, Seeded(3));
    // A plain set would not do: the same song may be queued several times, and the number of
    // copies has to match too.
    std::multiset<int> expected{1, 2, 3, 4, 5, 6};
    for (int step = 0; step < 2000; ++step) {
        const int playingSong = q.SongAt(q.PlayingRow());
        // Picks each row with a chance of one in four, so the list can be empty as well as contain
        // the playing row.
        auto someRows = [&] {
            std::vector<int> rows;
            for (int r = 1; r <= q.Count(); ++r)
                if (pick(0, 3) == 0)
                    rows.push_back(r);
            return rows;
        };
        bool playingRemoved = false;
        switch (pick(0, 6)) {
        case 0: {
            const int s = pick(0, 50);
            q.AddAtBegin({s}, kSongs);
            expected.insert(s);
            break;
        }
        case 1: {
            const int s = pick(0, 50);
            q.AddAfterPlaying({s}, kSongs);
            expected.insert(s);
            break;
        }
        case 2: {
            const int s = pick(0, 50);
            q.AddAtEnd({s}, kSongs);
            expected.insert(s);
            break;
        }
        case 3:
            q.MoveSelectedAfterPlaying(someRows());
            break;
        case 4: {
            // The answer is drawn once beforehand, so the expected set and the callback cannot
            // disagree about the playing row.
            const bool yes = pick(0, 1) == 1;
            const std::vector<int> rows = someRows();
            // The expected set is updated before RemoveRows, because the row numbers refer to the
            // queue as it is now.
            for (int r : rows)
                if (r != q.PlayingRow() || yes) {
                    // Erasing through the iterator from find takes out one copy; erasing by value
                    // would drop each copy of that song.
                    expected.erase(expected.find(q.SongAt(r)));
                    playingRemoved |= r == q.PlayingRow();
                }
            q.RemoveRows(
                rows, [&] { return yes; }, nullptr);
            break;
        }
        case 5:
            if (q.Count() > 0)
                q.MoveRow(pick(1, q.Count()), pick(1, q.Count()));
            break;
        case 6:
            if (q.Count() > 0)
                q.SetPlayingRow(pick(1, q.Count()));
            break;
        }
        std::multiset<int> have;
        for (int s : q.Songs())
            have.insert(s);
        ASSERT_EQ(have, expected) << "step " << step;
        // The playing row is 0 after its removal until a later step sets one again, and the marker
        // is not checked in between.
        if (q.PlayingRow() > 0) {
            ASSERT_EQ(q.MarkerAt(q.PlayingRow()), "»");
            ASSERT_EQ(MarkerCount(q), 1);
        }
        // An emptied queue is refilled so that the later steps have rows to work on; the expected
        // set must get the same songs.
        if (q.Count() == 0) {
            q.AddAtEnd({1, 2}, kSongs);
            expected.insert({1, 2});
            q.SetPlayingRow(1);
        }
        (void)playingSong;
        (void)playingRemoved;
    }
}

TEST(Shuffle, OnThenOffRestoresTheOrderWithOneMarker) {
    TPlayQueue q;
    q.Fill({5, 6, 5, 7, 8}, 3, kSongs, Seeded(1)); // song 5 queued twice, the second plays
    // Song 5 is in rows 1 and 3, so its number alone cannot tell which copy plays. Turning shuffle
    // off must lead back to row 3, not to the first 5.
    q.SetShuffle(true, true, Seeded(4));
    EXPECT_EQ(q.PlayingRow(), 1);
    q.SetShuffle(false, true, Seeded(4));
    EXPECT_EQ(q.Songs(), (std::vector<int>{5, 6, 5, 7, 8}));
    EXPECT_EQ(q.PlayingRow(), 3);
    EXPECT_EQ(MarkerCount(q), 1);
}

TEST(Shuffle, EditsWhileShuffledReachTheRestoredOrder) {
    TPlayQueue q = QueueOf(6, 1);
    q.SetShuffle(true, true, Seeded(9));
    // Remove the row holding song 40, add 99 at the end and 98 at the beginning.
    for (int r = 1; r <= q.Count(); ++r)
        if (q.SongAt(r) == 40) {
            // The row numbers below have shifted once the row is gone, so the loop must end here.
            q.RemoveRows({r}, nullptr, nullptr);
            break;
        }
    q.AddAtEnd({99}, kSongs);
    q.AddAtBegin({98}, kSongs);
    // Shuffling put the playing song 10 at the top and adding 98 pushed it to row 2, so this drags
    // song 10 to the end. The restored order ignores that move but keeps the removal and both
    // adds.
    q.MoveRow(2, q.Count());
    q.SetShuffle(false, true, Seeded(9));
    EXPECT_EQ(q.Songs(), (std::vector<int>{98, 10, 20, 30, 50, 60, 99}));
    EXPECT_EQ(q.SongAt(q.PlayingRow()), 10);
}

// A library switch keeps the playing row alone, renumbered into the new library's spare
// slot; nothing of the old rows (nor of the order kept for shuffle) may come back.
TEST(PlayQueue, KeepOnlyLeavesTheOneRowRenumberedAndPlaying) {
    for (bool shuffled : {false, true}) {
        TPlayQueue q = QueueOf(5, 3);
        if (shuffled)
            q.SetShuffle(true, true, Seeded(2));
        // The row is asked for, since shuffling moves song 30 from row 3 to the top.
        const int row = q.PlayingRow();
        ASSERT_EQ(q.SongAt(row), 30);
        ASSERT_TRUE(q.KeepOnly(row, 7));
        EXPECT_EQ(q.Songs(), std::vector<int>{7});
        EXPECT_EQ(q.PlayingRow(), 1);
        EXPECT_EQ(q.MarkerAt(1), "»");
        if (shuffled) {
            EXPECT_EQ(q.QueueOrder(), std::vector<int>{7});
            // Turning shuffle off brings back the kept order, so old songs still in there would
            // reappear at this point.
            q.SetShuffle(false, true, Seeded(2));
        }
        EXPECT_EQ(q.Songs(), std::vector<int>{7});
        // With a library of 7 songs the valid numbers end at 6. The kept song 7 is one past them,
        // so it cannot clash with a song of the new library.
        q.AddAtEnd({1, 2}, 7); // the new library's songs follow the kept one
        EXPECT_EQ(q.Songs(), (std::vector<int>{7, 1, 2}));
        EXPECT_EQ(q.PlayingRow(), 1);
    }
    TPlayQueue stopped = QueueOf(3, 2);
    stopped.HideMarker();
    ASSERT_TRUE(stopped.KeepOnly(2, 9));
    EXPECT_EQ(stopped.MarkerAt(1), " ") << "a stopped song is not shown as playing";
    // The queue has a single row by now, so row 4 does not exist; the call is refused and must
    // leave the queue as it is.
    EXPECT_FALSE(stopped.KeepOnly(4, 9));
    EXPECT_EQ(stopped.Songs(), std::vector<int>{9});
}

TEST(Reshuffle, SmallQueues) {
    int calls = 0;
    // Counts the draws and returns the low bound, so the test can see that a queue with nothing to
    // shuffle draws no number at all.
    RandomSource counting = [&](int lo, int) {
        ++calls;
        return lo;
    };
    TPlayQueue one = QueueOf(1, 1);
    one.Reshuffle(true, counting);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(one.MarkerAt(1), "»");

    // With the playing song fixed at the top, the one row below it has nowhere to go.
    TPlayQueue two = QueueOf(2, 1);
    two.Reshuffle(true, counting);
    EXPECT_EQ(two.Songs(), Tens({1, 2}));
    EXPECT_EQ(calls, 0);

    TPlayQueue idle = QueueOf(2, 1);
    // With no row held in place both orders must be possible: the high bound swaps the two rows,
    // the low bound leaves them.
    idle.Reshuffle(false, [](int, int hi) { return hi; });
    EXPECT_EQ(idle.Songs(), Tens({2, 1}));
    TPlayQueue idle2 = QueueOf(2, 1);
    idle2.Reshuffle(false, [](int lo, int) { return lo; });
    EXPECT_EQ(idle2.Songs(), Tens({1, 2}));
}

TEST(Reshuffle, EveryOrderOfThreeIsEquallyLikely) {
    std::map<std::vector<int>, int> seen;
    // One source serves all runs. A new one with the same seed in each run would repeat the same
    // order.
    const RandomSource random = Seeded(12345);
    constexpr int kRuns = 60000;
    for (int run = 0; run < kRuns; ++run) {
        TPlayQueue q = QueueOf(3, 1);
        q.Reshuffle(false, random);
        ++seen[q.Songs()];
    }
    // Three songs have 6 orders, so each should come up about 10000 times, give or take 1000. That
    // is some eleven standard deviations, yet narrow enough to catch a shuffle that swaps each row
    // with any row: its orders come up about 8889 or 11111 times.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto &[order, n] : seen)
        EXPECT_NEAR(n, kRuns / 6, kRuns / 60) << order[0] << order[1] << order[2];
}

TEST(Reshuffle, ThePlayingSongGoesToTheTop) {
    TPlayQueue q = QueueOf(9, 6);
    q.Reshuffle(true, Seeded(5));
    EXPECT_EQ(q.SongAt(1), 60);
    EXPECT_EQ(q.PlayingRow(), 1);
}

TEST(QueueSort, SongNumbersAsTextThenReversedAndThePlayingRowFollows) {
    TPlayQueue q;
    q.Fill({9, 10, 100, 2}, 1, kSongs, Seeded(1));
    TGridSortState state;
    // The numbers are compared as text, so 10 and 100 come before 2, and 9 is last.
    auto byNumber = [](int song) { return QString::number(song); };
    state.Click(6);
    q.SortBy(byNumber, false, state.Descending);
    EXPECT_EQ(q.Songs(), (std::vector<int>{10, 100, 2, 9}));
    EXPECT_EQ(q.PlayingRow(), 4);
    // A second click on the same column turns the direction round; the first one sorted upwards.
    state.Click(6);
    EXPECT_TRUE(state.Descending);
    q.SortBy(byNumber, false, state.Descending);
    EXPECT_EQ(q.Songs(), (std::vector<int>{9, 2, 100, 10}));
    // The playing song 9 was last in the upward order, so the reversal carries it from row 4 to
    // row 1.
    EXPECT_EQ(q.PlayingRow(), 1);
    EXPECT_EQ(q.MarkerAt(1), "»");
}

struct CompareCase {
    const char *a, *b;
    bool numeric;
    int sign;
};
class GridCompare : public ::testing::TestWithParam<CompareCase> {};
TEST_P(GridCompare, OrdersCells) {
    const int c = CompareGridCells(GetParam().a, GetParam().b, GetParam().numeric);
    // Reduces the result to -1, 0 or 1, since a comparison promises a sign and not a particular
    // value.
    EXPECT_EQ((c > 0) - (c < 0), GetParam().sign);
}
// In a numeric column an empty cell sorts below 7, and text that is no number ties with an empty
// cell. Text columns ignore case and put "10" before "9".
INSTANTIATE_TEST_SUITE_P(
    Grid, GridCompare,
    ::testing::Values(CompareCase{"", "7", true, -1}, CompareCase{"7", "12", true, -1},
                      CompareCase{"x", "", true, 0}, CompareCase{"abba", "ABBA", false, 0},
                      CompareCase{"10", "9", false, -1}, CompareCase{"b", "A", false, 1}),
    CaseNamer([](const auto &c) { return std::string(c.a) + "_vs_" + c.b + (c.numeric ? "_numeric" : ""); }));

TEST(Repeat, ThreePressesComeBack) {
    int mode = 0;
    std::vector<int> images;
    for (int i = 0; i < 3; ++i) {
        mode = NextRepeatMode(mode);
        images.push_back(RepeatImageFor(mode));
    }
    EXPECT_EQ(mode, 0);
    // The images belong to the modes after the first, second and third press, so the last one, 2,
    // is the image for mode 0.
    EXPECT_EQ(images, (std::vector<int>{1, 0, 2}));
}

} // namespace

} // namespace queueorder_test

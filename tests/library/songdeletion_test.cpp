// The questions about queued songs before a delete, the row look-up by song number, and the
// check that a row still names the record it points at.
#include "library/songdeletion.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace songdeletion_test {

namespace {
// Checks the decisions around deleting songs without a dialog or a real table, by passing in the
// answers, the queue look-up and the cell texts as lambdas. ConfirmQueuedSongs walks the ticked
// candidates, asks about those that are queued and unticks the refused ones, and its result says
// whether the delete goes on. The later tests cover finding a row by song number and checking that
// a row still belongs to its record.
std::vector<DeleteCandidate> ThreeSongs() {
    return {{1, true}, {2, true}, {3, true}};
}
std::vector<int> Ticked(const std::vector<DeleteCandidate> &candidates) {
    std::vector<int> songs;
    for (const DeleteCandidate &c : candidates)
        if (c.Ticked)
            songs.push_back(c.Song);
    return songs;
}

// WantTicked counts just for cases that go on; the cancel cases leave it empty because the test
// then expects the original three ticks.
struct QueuedCase {
    const char *Name;
    std::vector<QueuedAnswer> Answers;
    bool WantGoOn;
    std::vector<int> WantTicked;
    int WantAsked;
};
class QueuedQuestions : public ::testing::TestWithParam<QueuedCase> {};

// Songs 2 and 3 are queued.
TEST_P(QueuedQuestions, AnswersDecideWhatIsDeleted) {
    auto candidates = ThreeSongs();
    std::size_t asked = 0;
    // Answers are handed out in order. One question too many makes at() throw and fails the test,
    // and asking too few shows up in WantAsked.
    const bool goOn = ConfirmQueuedSongs(
        candidates, [](int song) { return song >= 2; },
        [&](int) { return GetParam().Answers.at(asked++); });
    EXPECT_EQ(goOn, GetParam().WantGoOn);
    EXPECT_EQ(static_cast<int>(asked), GetParam().WantAsked);
    // A cancel also undoes earlier answers: in CancelLater song 2 got a No, yet its tick must
    // still be there.
    if (goOn)
        EXPECT_EQ(Ticked(candidates), GetParam().WantTicked);
    else
        EXPECT_EQ(Ticked(candidates), std::vector<int>({1, 2, 3})); // untouched
}
INSTANTIATE_TEST_SUITE_P(
    Delete, QueuedQuestions,
    ::testing::Values(QueuedCase{"NoKeepsThatSong", {QueuedAnswer::No, QueuedAnswer::Yes}, true, {1, 3}, 2},
                      QueuedCase{"YesToAllAsksNoMore", {QueuedAnswer::YesToAll}, true, {1, 2, 3}, 1},
                      QueuedCase{"CancelLater", {QueuedAnswer::No, QueuedAnswer::Cancel}, false, {}, 2},
                      QueuedCase{"CancelFirst", {QueuedAnswer::Cancel}, false, {}, 1}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(Delete, AnUntickedSongIsNotAskedAbout) {
    // The callback calls both songs queued, so the missing tick alone keeps song 2 from being
    // asked about.
    std::vector<DeleteCandidate> candidates{{2, false}, {3, true}};
    int asked = 0;
    EXPECT_TRUE(ConfirmQueuedSongs(candidates, [](int) { return true; }, [&](int song) {
        EXPECT_EQ(song, 3);
        ++asked;
        return QueuedAnswer::Yes;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Ticked(candidates), std::vector<int>({3}));
}

TEST(Delete, FindSongRowTakesTheFirstExactNumber) {
    // Row 0 is the title row, so the search starts at row 1. Rows 3 and 4 both hold 7 and the
    // upper one wins.
    const QStringList cells{"Nr", "07", "5", "7", "7"};
    const auto cell = [&](int row) { return cells[row]; };
    EXPECT_EQ(FindSongRowIn(1, cell, 7), -1); // title row only
    EXPECT_EQ(FindSongRowIn(5, cell, 7), 3);  // "07" is not 7
    EXPECT_EQ(FindSongRowIn(5, cell, 6), -1);
}

TEST(Delete, ARowNamesItsSongOnlyWhileFolderAndFileAgree) {
    TSong song;
    // The path is split after the last slash, so the folder to compare with is "/m/a/", slash
    // included.
    song.SetFullPath("/m/a/x.mp3");
    song.Artist = "A";
    song.Title = "T";
    EXPECT_TRUE(RowNamesSong(song, "/m/a/", "x.mp3"));
    EXPECT_FALSE(RowNamesSong(song, "/m/b/", "x.mp3")); // a stale row of another song
    EXPECT_FALSE(RowNamesSong(song, "/m/a/", "x.mp"));
    // Queue rows are checked by artist and title instead of folder and file.
    EXPECT_TRUE(QueueRowNamesSong(song, "A", "T"));
    EXPECT_FALSE(QueueRowNamesSong(song, "A", "U"));
    // The same folder and file matched above, so the deleted mark alone makes the row fail.
    song.Deleted = true;
    EXPECT_FALSE(RowNamesSong(song, "/m/a/", "x.mp3"));
}
} // namespace

} // namespace songdeletion_test

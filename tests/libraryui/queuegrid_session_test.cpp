// The queue grid as a user drives it: a double-click on any row plays it, the title row is
// there and sorts the queue (not while shuffle is on), shuffle puts the playing song on the
// current first row, and the queue's "Show" fills the song grid as the other fills do.
#include "library/ui/librarywindow.h"
#include "support/sessionrows.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace queuegrid_session_test {

namespace {

// Three songs whose titles sort the other way round than their folders.
bool MakeThreeSongs(UserSession &user) {
    return user.MakeSong("A/zulu.mp3", "Ann", "Zulu", "One") && user.MakeSong("B/mike.mp3", "Bob", "Mike", "Two") &&
           user.MakeSong("C/alpha.mp3", "Cid", "Alpha", "Three");
}

// Fills the queue from the whole library by a double-click on the song titled `title`.
bool PlayFromSongGrid(UserSession &user, const QString &title) {
    if (!ListWholeLibrary(user, 3) || !user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", title), 3))
        return false;
    return user.WaitUntil([&] { return user.VisibleText("LB_Titel") == title && user.GridRows("SG_Play") == 4; });
}

TEST(QueueGrid, DoubleClickOnARowNotPressedBeforePlaysThatRow) {
    UserSession user;
    ASSERT_TRUE(MakeThreeSongs(user));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(PlayFromSongGrid(user, "Zulu"));
    for (const QString title : {"Alpha", "Mike"}) {
        ASSERT_TRUE(user.DoubleClickCell("SG_Play", RowWithText(user, "SG_Play", title), 3));
        EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == title; }))
            << "playing " << user.VisibleText("LB_Titel").toStdString() << " instead of " << title.toStdString();
    }
}

// The title row is on screen and is what a click at its place reaches, not covered by the
// rows below it.
bool TitleRowIsClickable(TStringGrid *grid) {
    QHeaderView *header = grid->horizontalHeader();
    if (!header->isVisible() || header->height() <= 0)
        return false;
    const QPoint middle = header->mapTo(grid, header->rect().center());
    QWidget *hit = grid->childAt(middle);
    return hit == header || hit == header->viewport();
}

TEST(QueueGrid, TitleRowIsShownSortsByAClickedTitleAndRefusesWhileShuffled) {
    UserSession user;
    ASSERT_TRUE(MakeThreeSongs(user));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(PlayFromSongGrid(user, "Zulu"));
    TStringGrid *queue = user.Window().Library().SG_Play;
    ASSERT_TRUE(TitleRowIsClickable(queue));
    EXPECT_EQ(user.CellText("SG_Play", 0, 3), "Title");
    EXPECT_EQ(ColumnTexts(user, "SG_Play", 3), (QStringList{"Zulu", "Mike", "Alpha"}));

    ASSERT_TRUE(user.ClickCell("SG_Play", 0, 3));
    EXPECT_EQ(ColumnTexts(user, "SG_Play", 3), (QStringList{"Alpha", "Mike", "Zulu"}));
    // The playing song's marker went with it, to the last row.
    EXPECT_EQ(user.CellText("SG_Play", 3, 0), QString::fromUtf8("\u00bb"));

    ASSERT_TRUE(user.Click("SB_Shuffle"));
    const QStringList shuffled = ColumnTexts(user, "SG_Play", 3);
    user.Messages().clear();
    ASSERT_TRUE(user.ClickCell("SG_Play", 0, 1));
    EXPECT_EQ(user.Messages(),
              QStringList{"SORT is not allowed when SHUFFLE is active.\rFirst deactivate SHUFFLE."});
    EXPECT_EQ(ColumnTexts(user, "SG_Play", 3), shuffled);
}

TEST(QueueGrid, ShuffleOnMakesTheFirstRowWithThePlayingSongCurrent) {
    UserSession user;
    ASSERT_TRUE(MakeThreeSongs(user));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(PlayFromSongGrid(user, "Alpha")); // the last queue row
    TStringGrid *queue = user.Window().Library().SG_Play;
    ASSERT_EQ(queue->Row(), 3);
    ASSERT_TRUE(user.Click("SB_Shuffle"));
    EXPECT_EQ(user.CellText("SG_Play", 1, 3), "Alpha");
    EXPECT_EQ(queue->Row(), 1);
}

// The queue's "Show" > "Same Genre" and "Same Year" list the matches with the track as the
// grids write it: "07", not "7".
struct ShowCase {
    const char *item;
};
class QueueShow : public ::testing::TestWithParam<ShowCase> {};
TEST_P(QueueShow, ListsMatchesWithTheGridsTrackText) {
    UserSession user;
    ASSERT_TRUE(user.MakeTaggedSong("A/seven.mp3", {{"artist", "Ann"}, {"title", "Seven"}, {"track", "7"},
                                                    {"genre", "Rock"}, {"date", "1999"}}));
    ASSERT_TRUE(user.MakeTaggedSong("B/twelve.mp3", {{"artist", "Bob"}, {"title", "Twelve"}, {"track", "12"},
                                                     {"genre", "Hard Rock"}, {"date", "1999"}}));
    ASSERT_TRUE(user.MakeTaggedSong("C/other.mp3", {{"artist", "Cid"}, {"title", "Other"}, {"track", "3"},
                                                    {"genre", "Jazz"}, {"date", "2005"}}));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(PlayFromSongGrid(user, "Seven"));
    ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Show", GetParam().item}));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 3; }));
    EXPECT_EQ(ColumnTexts(user, "SG_All", 3), (QStringList{"Seven", "Twelve"}));
    EXPECT_EQ(ColumnTexts(user, "SG_All", 2), (QStringList{"07", "12"}));
}
INSTANTIATE_TEST_SUITE_P(QueueMenu, QueueShow, ::testing::Values(ShowCase{"Same Genre"}, ShowCase{"Same Year"}),
                         [](const auto &info) { return std::string(info.param.item).substr(5); });

} // namespace

} // namespace queuegrid_session_test

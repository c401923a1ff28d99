// The search bars' matching rule and their three searches, over plain rows.
#include "library/gridsearch.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// Row 0 is the title row; the song grid's searched columns 1, 3, 4, 5, 6.
struct Rows {
    std::vector<QStringList> Cells;
    SearchGrid Grid(std::vector<int> columns = {1, 3, 4, 5, 6}) const {
        return {static_cast<int>(Cells.size()), [this](int c, int r) { return Cells[r].value(c); },
                std::move(columns)};
    }
};

Rows SongRows() {
    return {{{"Nr", "Artist", "Track", "Title", "CD", "Pad", "Filename"},
             {"0", "ABBA", "01", "Waterloo", "Gold", "/m/abba/", "song.mp3"},
             {"1", "Queen", "02", QString::fromUtf8("\u00e9t\u00e9 song"), "Live", "/m/q/", "b.flac"},
             {"2", "Pink", "03", "Tree", "Wall", "/m/p/", "c.ogg"}}};
}

struct MatchCase {
    const char *Needle;
    int Want;
};
class GridSearchMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(GridSearchMatch, EachCellOnItsOwnInAsciiCapitals) {
    const Rows rows = SongRows();
    EXPECT_EQ(SearchAsYouType(rows.Grid(), QString::fromUtf8(GetParam().Needle), 1), GetParam().Want);
}
INSTANTIATE_TEST_SUITE_P(
    SongGrid, GridSearchMatch,
    ::testing::Values(MatchCase{"", -1},          // an empty field finds nothing
                      MatchCase{"SONG", 1},       // the lower-case file name
                      MatchCase{"ABBAWATER", -1}, // spanning artist and title cells
                      MatchCase{"\u00c9T\u00c9", -1}, // the cell keeps its small accented letter
                      MatchCase{"T\u00c9 SONG", -1},
                      MatchCase{" SONG", 2},      // the ASCII part of that title
                      MatchCase{"03", -1},        // the track column is not searched
                      MatchCase{"/M/P/", 3}, MatchCase{"song", -1}));

TEST(GridSearch, QueueFindsAYearByTwoDigitsTheSongGridDoesNotSearch) {
    const Rows queue{{{"", "Artist", "Track", "Title", "Album", "Year", "Nr"},
                      {"", "A", "01", "T", "B", "1999", "4"}}};
    EXPECT_EQ(SearchAsYouType(queue.Grid({1, 3, 4, 5}), u"99", 1), 1);
    EXPECT_EQ(SearchAsYouType(queue.Grid({1, 3, 4, 6}), u"99", 1), -1);
}

TEST(GridSearch, AsYouTypeStartsAtTheCurrentRowAndKeepsItWhileItMatches) {
    const Rows rows = SongRows();
    EXPECT_EQ(SearchAsYouType(rows.Grid(), u"M", 2), 2);
    EXPECT_EQ(SearchAsYouType(rows.Grid(), u"/M/A", 2), -1); // no wrap while typing
}

TEST(GridSearch, NextAsksAtTheEndAndOnYesSearchesFromTheFirstRow) {
    const Rows rows = SongRows();
    int asked = 0;
    auto yes = [&] { return ++asked, true; };
    auto no = [&] { return ++asked, false; };
    EXPECT_EQ(SearchNext(rows.Grid(), u"M", 1, yes), 2);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(SearchNext(rows.Grid(), u"WATERLOO", 3, yes), 1); // last row: asks at once
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(SearchNext(rows.Grid(), u"WATERLOO", 1, no), -1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(SearchNext(rows.Grid(), u"WATERLOO", 1, yes), 1); // only the current row matches
    EXPECT_EQ(SearchNext(rows.Grid(), u"", 1, yes), -1);         // asks, and finds nothing
    EXPECT_EQ(asked, 4);
}

TEST(GridSearch, PreviousFromTheFirstRowAsksAndNeverSelectsTheTitleRow) {
    const Rows rows = SongRows();
    int asked = 0;
    auto yes = [&] { return ++asked, true; };
    EXPECT_EQ(SearchPrevious(rows.Grid(), u"ARTIST", 1, yes), -1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(SearchPrevious(rows.Grid(), u"/M/", 1, yes), 3); // from the end
    EXPECT_EQ(SearchPrevious(rows.Grid(), u"/M/", 3, yes), 2);
    EXPECT_EQ(asked, 2);
}
} // namespace

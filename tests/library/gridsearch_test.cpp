// The search bars' matching rule and their three searches, over plain rows.
#include "library/gridsearch.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace gridsearch_test {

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

// The same with a row of names in other alphabets.
Rows AlphabetRows() {
    Rows rows = SongRows();
    rows.Cells.push_back({"3", "Привет Группа", "04", "Ελένη", "Café", "/m/r/", "d.mp3"});
    return rows;
}

struct MatchCase {
    const char *Needle;
    int Want;
};
class GridSearchMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(GridSearchMatch, EachCellOnItsOwnWithoutCaseInAnyAlphabet) {
    const Rows rows = AlphabetRows();
    EXPECT_EQ(SearchAsYouType(rows.Grid(), QString::fromUtf8(GetParam().Needle), 1), GetParam().Want);
}
INSTANTIATE_TEST_SUITE_P(
    SongGrid, GridSearchMatch,
    ::testing::Values(MatchCase{"", -1},             // an empty field finds nothing
                      MatchCase{"SONG", 1},          // the lower-case file name
                      MatchCase{"ABBAWATER", -1},    // spanning artist and title cells
                      MatchCase{"\u00c9T\u00c9", 2}, // a small accented letter typed as a capital
                      MatchCase{"T\u00c9 SONG", 2}, MatchCase{" SONG", 2},
                      MatchCase{"03", -1}, // the track column is not searched
                      MatchCase{"/M/P/", 3}, MatchCase{"song", 1}, MatchCase{"ПРИВЕТ", 4},
                      MatchCase{"привет группа", 4}, MatchCase{"ГРУППА", 4}, MatchCase{"ΕΛΈΝΗ", 4},
                      MatchCase{"CAFÉ", 4}, MatchCase{"café", 4}, MatchCase{"ПРИВЕТ ГРУППА ", -1}),
    CaseNamer([](const auto &c) { return std::string(*c.Needle ? c.Needle : "empty"); }));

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

} // namespace gridsearch_test

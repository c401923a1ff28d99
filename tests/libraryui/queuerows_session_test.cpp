// Queue rows as the user sees them: selected rows show across the row, also while the search
// bar is shown (the song grid's selection then gives way to the found row), rows moved with
// "Move" are no longer selected, and a name with a line break is shown in one line.
#include "support/sessionrows.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace queuerows_session_test {

namespace {

// True when the cell is painted in a selection colour rather than the grid's row colours.
bool PaintedSelected(UserSession &user, const QString &grid, int row, int col) {
    auto *view = user.Find<QTableView>(grid);
    if (!view)
        return false;
    const QModelIndex index = view->model()->index(row - 1, col);
    const QRect cell = view->visualRect(index);
    const QImage shot = view->viewport()->grab().toImage();
    const QColor pixel = shot.pixelColor(cell.right() - 2, cell.bottom() - 2);
    const QPalette &colours = view->palette();
    return pixel != colours.color(QPalette::Base) && pixel != colours.color(QPalette::AlternateBase);
}

bool FillQueue(UserSession &user, int songs) {
    return ListWholeLibrary(user, songs) && user.DoubleClickCell("SG_All", 1, 3) &&
           user.WaitUntil([&] { return user.GridRows("SG_Play") == songs + 1; });
}

TEST(QueueRows, SelectedRowsShowAcrossTheRowAndMovedRowsAreDeselected) {
    UserSession user;
    for (int n = 1; n <= 6; ++n)
        ASSERT_TRUE(user.MakeSong(QString("A/%1.mp3").arg(n), "Ann", QString("S%1").arg(n), "", 1));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(FillQueue(user, 6));
    ASSERT_TRUE(user.ClickTab("PageControl2", "Playing Queue"));
    const QStringList before = ColumnTexts(user, "SG_Play", 3);
    ASSERT_TRUE(user.ClickCell("SG_Play", 3, 3));
    ASSERT_TRUE(user.ClickCell("SG_Play", 5, 3, Qt::ControlModifier));
    user.Settle();
    // Row 3 is selected but not the current row: its title cell shows it.
    EXPECT_TRUE(PaintedSelected(user, "SG_Play", 3, 3));
    EXPECT_TRUE(PaintedSelected(user, "SG_Play", 3, 1));
    EXPECT_FALSE(PaintedSelected(user, "SG_Play", 4, 3));

    ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Move", "selected song after song currently playing"}));
    user.Settle();
    const QStringList moved{before[0], before[2], before[4], before[1], before[3], before[5]};
    ASSERT_EQ(ColumnTexts(user, "SG_Play", 3), moved);
    // Nothing is selected any more: "Remove Selected" removes no row.
    ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Remove Selected from Playing Queue"}));
    user.Settle();
    EXPECT_EQ(ColumnTexts(user, "SG_Play", 3), moved);
}

// The search bar of each grid, opened with "/" while rows 1 and 3 are selected, finds row 2
// as the user types. The found row is marked in both grids; the queue still shows its
// selected rows across the row, so the user sees what a command on them acts on, while the
// song grid lets its selection give way to the found row until the bar is closed.
struct SearchBarCase {
    const char *name;
    const char *grid;
    bool selectionShownWhileSearching;
};
void PrintTo(const SearchBarCase &c, std::ostream *os) {
    *os << c.name;
}
class SearchBarOverSelection : public ::testing::TestWithParam<SearchBarCase> {};

TEST_P(SearchBarOverSelection, MarksTheFoundRowAndShowsTheSelectionOnlyWhereTheGridSaysSo) {
    const SearchBarCase &c = GetParam();
    const QString grid = c.grid;
    UserSession user;
    for (const char *title : {"Alpha", "Bravo", "Charlie", "Delta"})
        ASSERT_TRUE(user.MakeSong(QString("A/%1.mp3").arg(title), "Ann", title, "", 1));
    ASSERT_TRUE(user.Start());
    if (grid == "SG_Play") {
        ASSERT_TRUE(FillQueue(user, 4));
        ASSERT_TRUE(user.ClickTab("PageControl2", "Playing Queue"));
    } else {
        ASSERT_TRUE(ListWholeLibrary(user, 4));
    }
    ASSERT_EQ(ColumnTexts(user, grid, 3), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    // Row 1 is selected last, so the search, which looks from the current row down, finds row 2.
    ASSERT_TRUE(user.ClickCell(grid, 3, 3));
    ASSERT_TRUE(user.ClickCell(grid, 1, 3, Qt::ControlModifier));
    user.Settle();
    ASSERT_TRUE(PaintedSelected(user, grid, 1, 3) && PaintedSelected(user, grid, 3, 3));

    ASSERT_TRUE(user.Key(Qt::Key_Slash, {}, grid));
    ASSERT_TRUE(user.WaitUntil([&] { return user.IsVisible("Edit"); }));
    QTest::keyClicks(QApplication::focusWidget(), "Brav");
    auto *view = user.Find<QTableView>(grid);
    ASSERT_TRUE(user.WaitUntil([&] { return view->currentIndex().row() == 1; })) << "the search found row 2";
    user.Settle();
    EXPECT_TRUE(PaintedSelected(user, grid, 2, 3)) << "the found row";
    EXPECT_EQ(PaintedSelected(user, grid, 1, 3), c.selectionShownWhileSearching);
    EXPECT_EQ(PaintedSelected(user, grid, 3, 1), c.selectionShownWhileSearching);
    EXPECT_FALSE(PaintedSelected(user, grid, 4, 3));

    ASSERT_TRUE(user.Click("Close"));
    ASSERT_TRUE(user.WaitUntil([&] { return !user.IsVisible("Edit"); }));
    user.Settle();
    EXPECT_TRUE(PaintedSelected(user, grid, 1, 3)) << "the bar closed, the selection shows";
    EXPECT_TRUE(PaintedSelected(user, grid, 3, 3));
}
INSTANTIATE_TEST_SUITE_P(Grids, SearchBarOverSelection,
                         ::testing::Values(SearchBarCase{"SongGrid", "SG_All", false},
                                           SearchBarCase{"Queue", "SG_Play", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NowPlaying, ANameWithALineBreakIsShownInOneLine) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/1.mp3", "Ann", "Line one\nLine two", "", 1));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(FillQueue(user, 1));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Line one Line two"; }))
        << user.VisibleText("LB_Titel").toStdString();
}

// The queue draws a title with a line break in one line, the break as a blank: its cell looks
// exactly as the cell of the same title written with a blank (rows of the same colour).
TEST(QueueRows, ANameWithALineBreakIsDrawnInOneLine) {
    UserSession user;
    const QStringList titles{"First", "Line one\nLine two", "Third", "Line one Line two"};
    for (int n = 0; n < titles.size(); ++n)
        ASSERT_TRUE(user.MakeSong(QString("A/%1.mp3").arg(n + 1), "Ann", titles[n], "", 1));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(FillQueue(user, 4));
    ASSERT_TRUE(user.ClickTab("PageControl2", "Playing Queue"));
    ASSERT_TRUE(user.ClickCell("SG_Play", 1, 1));
    user.Settle();
    ASSERT_EQ(ColumnTexts(user, "SG_Play", 3), titles) << "the stored name is unchanged";
    auto *view = user.Find<QTableView>("SG_Play");
    ASSERT_TRUE(view);
    const QImage shot = view->viewport()->grab().toImage();
    auto cell = [&](int row) { return shot.copy(view->visualRect(view->model()->index(row - 1, 3))); };
    ASSERT_FALSE(cell(2).isNull());
    EXPECT_EQ(cell(2), cell(4));
    EXPECT_NE(cell(2), cell(3)) << "the cells show their texts";
}

} // namespace

} // namespace queuerows_session_test

// Queue rows as the user sees them: selected rows show across the row, rows moved with
// "Move" are no longer selected, and a name with a line break is shown in one line.
#include "support/sessionrows.h"

#include <QTableView>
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

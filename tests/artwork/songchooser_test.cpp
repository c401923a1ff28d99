// The chooser's pages overlap by one title; its buttons map to the grid rows of their titles.
#include "artwork/songchooser.h"

#include <gtest/gtest.h>

namespace songchooser_test {

namespace {
// The panel height that gives `rows` rows.
int PanelFor(int rows) { return 60 + rows * Chooser::kRowHeight; }

TEST(SongChooser, TenSongsOnSixRowsMakeTwoOverlappingPages) {
    const Chooser::Paging paging = Chooser::PagingFor(PanelFor(6), 10);
    EXPECT_EQ(paging.Rows, 6);
    EXPECT_EQ(paging.Pages, 1);
    EXPECT_EQ(Chooser::ItemOf(0, 0, 6), 0);
    EXPECT_EQ(Chooser::ItemOf(0, 5, 6), 5);
    EXPECT_EQ(Chooser::ItemOf(1, 0, 6), 5); // song 6 again
    EXPECT_EQ(Chooser::ItemOf(1, 4, 6), 9); // song 10; the sixth button stays empty
    EXPECT_EQ(Chooser::GridRowOf(1, 2, 6), 8);
}

TEST(SongChooser, FewSongsCapTheRowsAndTwelveFillAThirdPage) {
    const Chooser::Paging four = Chooser::PagingFor(PanelFor(6), 4);
    EXPECT_EQ(four.Rows, 4);
    EXPECT_EQ(four.Pages, 0);
    const Chooser::Paging twelve = Chooser::PagingFor(PanelFor(6), 12);
    EXPECT_EQ(twelve.Pages, 2);
    EXPECT_EQ(Chooser::ItemOf(2, 0, 6), 10);
    EXPECT_EQ(Chooser::ItemOf(2, 1, 6), 11);
}

TEST(SongChooser, LowPanelHasNoRowsAndOneRowPagesStillMove) {
    EXPECT_EQ(Chooser::PagingFor(109, 5).Rows, 0);
    EXPECT_EQ(Chooser::PagingFor(40, 5).Rows, 0);
    EXPECT_EQ(Chooser::PagingFor(110, 5).Rows, 1);
    EXPECT_EQ(Chooser::ItemOf(3, 0, 1), 3);
}
} // namespace

} // namespace songchooser_test

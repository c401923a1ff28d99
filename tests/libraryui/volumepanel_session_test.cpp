// The volume panel floats over the window until the user goes on elsewhere: a click in the
// artist and album lists, the song grid or the queue closes it.
#include "support/sessionrows.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace volumepanel_session_test {

namespace {

struct ClickCase {
    const char *widget;
    int row, col;
    int leftPage, rightPage; // the pages that show the widget
};
class VolumePanel : public ::testing::TestWithParam<ClickCase> {};
TEST_P(VolumePanel, IsHiddenByAClickInTheLibrary) {
    const ClickCase &click = GetParam();
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "First"));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two", "Second"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 2));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", 1, 3)); // fills the queue
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_Play") == 3; }));
    user.Find<QTabWidget>("PageControl1")->setCurrentIndex(click.leftPage);
    user.Find<QTabWidget>("PageControl2")->setCurrentIndex(click.rightPage);
    if (QString(click.widget) == "LB_Artists2") {
        ASSERT_TRUE(user.ClickCell("LB_Albums1", 0));
    }
    user.Settle();

    ASSERT_TRUE(user.Click("SpeedButton3"));
    ASSERT_TRUE(user.WaitUntil([&] { return user.IsVisible("PanelVolume"); }));
    ASSERT_TRUE(user.ClickCell(click.widget, click.row, click.col));
    EXPECT_TRUE(user.WaitUntil([&] { return !user.IsVisible("PanelVolume"); }));
}
INSTANTIATE_TEST_SUITE_P(Library, VolumePanel,
                         ::testing::Values(ClickCase{"LB_Artist1", 1, 0, 0, 0}, ClickCase{"LB_Albums2", 1, 0, 0, 0},
                                           ClickCase{"SG_All", 1, 3, 0, 0}, ClickCase{"SG_Play", 2, 3, 0, 1},
                                           ClickCase{"LB_Albums1", 1, 0, 1, 0}, ClickCase{"LB_Artists2", 0, 0, 1, 0}),
                         [](const auto &info) { return std::string(info.param.widget); });

} // namespace

} // namespace volumepanel_session_test

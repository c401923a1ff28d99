// The volume panel floats over the window until the user goes on elsewhere: a click on a
// station row of the radio page, in the Air list or in the presets, closes it.
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace radiorows_volume_test {

namespace {

class RadioRowVolumePanel : public ::testing::TestWithParam<const char *> {};

// Shows the tab pages of the main window that hold `widget`.
void ShowPagesOf(UserSession &user, QWidget *widget) {
    for (QTabWidget *pages : user.Window().findChildren<QTabWidget *>())
        for (int page = 0; page < pages->count(); ++page)
            if (pages->widget(page)->isAncestorOf(widget))
                pages->setCurrentIndex(page);
}

TEST_P(RadioRowVolumePanel, IsHiddenByAClickOnAStationRow) {
    const QString grid = GetParam();
    UserSession user;
    QByteArray stations;
    for (int number : {6, 12})
        stations += QString("%1\nStation %1\nNL\nTones\nsite.example\n\n\nhttp://127.0.0.1:1/none.mp3\n0\n\n")
                        .arg(number)
                        .toUtf8();
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/radio.lst", stations));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/presets", "12\n6\n"));
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "First"));
    ASSERT_TRUE(user.Start());
    ASSERT_NE(user.Find(grid), nullptr);
    ShowPagesOf(user, user.Find(grid));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows(grid) == 3; })) << user.GridRows(grid);

    ASSERT_TRUE(user.Click("SpeedButton3"));
    ASSERT_TRUE(user.WaitUntil([&] { return user.IsVisible("PanelVolume"); }));
    ASSERT_TRUE(user.ClickCell(grid, 2, 1));
    EXPECT_TRUE(user.WaitUntil([&] { return !user.IsVisible("PanelVolume"); }));
}
INSTANTIATE_TEST_SUITE_P(Radio, RadioRowVolumePanel,
                         ::testing::Values("StringGridRadioAir", "StringGridPresets"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace

} // namespace radiorows_volume_test

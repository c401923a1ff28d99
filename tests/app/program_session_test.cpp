// The whole program as a user first meets it: a fresh install whose wizard is given the
// music folder holding two songs, started as main.cpp starts it, a song played by a double-click on its row, and the
// close writing the music database and the configuration file.
#include "support/usersession.h"

#include <QFile>
#include <gtest/gtest.h>

namespace program_session_test {

namespace {
int RowWithTitle(const UserSession &user, const QString &grid, const QString &title)
{
    for (int row = 1; row < user.GridRows(grid); ++row)
        for (int col = 0; col < 8; ++col)
            if (user.CellText(grid, row, col) == title)
                return row;
    return -1;
}

TEST(ProgramSession, FreshInstallScansPlaysADoubleClickedSongAndWritesItsFilesAtClose)
{
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/First Song.mp3", "Alpha", "First Song", "One"));
    ASSERT_TRUE(user.MakeSong("Beta/Second Song.mp3", "Beta", "Second Song", "Two"));
    ASSERT_TRUE(user.Start());

    // The scan found both artists; "All" lists both songs.
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Alpha", "Beta"}));
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 0));
    ASSERT_TRUE(user.WaitUntil([&] { return RowWithTitle(user, "SG_All", "Second Song") > 0; }));

    const int row = RowWithTitle(user, "SG_All", "Second Song");
    ASSERT_TRUE(user.DoubleClickCell("SG_All", row, 1));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Second Song"; }))
        << user.VisibleText("LB_Titel").toStdString();

    ASSERT_TRUE(user.Close());
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/music.db"));
    EXPECT_TRUE(QFile::exists(user.ConfigFolder() + "/VYKMusicPlayer.ini"));
}
} // namespace

} // namespace program_session_test

// A library whose music folders are all gone (an unplugged drive, a moved folder) starts
// empty and says which folders are missing, once, when the window is up; the records wait
// in the database for the folders' return.
#include "support/sessionrows.h"

#include <QDir>
#include <gtest/gtest.h>

namespace missingfolders_session_test {

namespace {

const QString kNotice = "The music folders of this library are missing, so no songs are listed:";

TEST(MissingMusicFolders, AreNamedOnceAfterTheWindowIsUpAndTheRecordsKept) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(user.Messages().filter(kNotice).isEmpty());
    ASSERT_TRUE(user.Close());
    user.End();

    // The drive is unplugged: the folder is gone.
    ASSERT_TRUE(QDir().rename(user.MusicFolder(), user.MusicFolder() + "-away"));
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.ListRows("LB_Artist1"), QStringList{"All"});
    EXPECT_TRUE(user.WaitUntil([&] { return !user.Messages().filter(kNotice).isEmpty(); }))
        << user.Messages().join(" / ").toStdString();
    user.Settle(500);
    EXPECT_EQ(user.Messages().filter(kNotice), QStringList{kNotice + "\n" + user.MusicFolder()});
    ASSERT_TRUE(user.Close());
    user.End();
    QFile database(user.ConfigFolder() + "/music.db");
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_TRUE(database.readAll().contains("one.mp3"));

    // Back again: the song is there, and nothing is said.
    ASSERT_TRUE(QDir().rename(user.MusicFolder() + "-away", user.MusicFolder()));
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Ann"}));
    user.Settle(300);
    EXPECT_TRUE(user.Messages().filter(kNotice).isEmpty());
}

} // namespace

} // namespace missingfolders_session_test

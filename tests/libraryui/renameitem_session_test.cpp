// "Rename item" puts the new name into the music database before it says the song was
// renamed: a program killed while that box is open keeps the song's rating and play count.
#include "core/ui/showmessage.h"
#include "support/sessionrows.h"
#include "support/tempdir.h"
#include "tageditor/ui/formrenamesong.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace renameitem_session_test {

namespace {

const TSong *SongNamed(UserSession &user, const QString &fileName) {
    for (int i = 0; i < user.Window().Lib.SongCount; ++i)
        if (user.Window().Lib.Songs[size_t(i)].FileName.Text() == fileName)
            return &user.Window().Lib.Songs[size_t(i)];
    return nullptr;
}

TEST(RenameItem, AKillWhileTheSuccessBoxIsOpenKeepsRatingAndPlayCount) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 1));
    // What earlier sessions gave the song.
    TSong *song = const_cast<TSong *>(SongNamed(user, "one.mp3"));
    ASSERT_TRUE(song);
    song->Rating = 3;
    song->PlayCount = 7;
    ASSERT_TRUE(user.Close());
    user.End();

    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 1));
    const QString database = user.ConfigFolder() + "/music.db";
    // The files on disk while the box is shown are what a kill at that moment leaves.
    QByteArray atTheBox;
    SetMessageHandler([&](const QString &text) {
        user.Messages() << text;
        if (text == "Song successfully renamed.")
            atTheBox = ReadBytes(database);
    });
    TFormRenameSong *form = user.Window().TagEditor().FormRenameSong;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (!form->isVisible())
            return;
        typist.stop();
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, "uno.mp3");
        QTest::mouseClick(form->SB_Save, Qt::LeftButton);
    });
    typist.start(10);
    ASSERT_TRUE(user.ClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
    ASSERT_TRUE(user.ChooseMenuItem("PM_SGAll", {"Rename item"}));
    ASSERT_TRUE(user.Messages().contains("Song successfully renamed.")) << user.Messages().join(" / ").toStdString();
    ASSERT_TRUE(QFile::exists(user.MusicFolder() + "/A/uno.mp3"));

    // Killed with the box open: nothing more is written.
    user.End();
    SetMessageHandler([&](const QString &text) { user.Messages() << text; });
    ASSERT_FALSE(atTheBox.isEmpty());
    ASSERT_TRUE(WriteBytes(database, atTheBox));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 1));
    const TSong *renamed = SongNamed(user, "uno.mp3");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->Rating, 3);
    EXPECT_EQ(renamed->PlayCount, 7);
}

} // namespace

} // namespace renameitem_session_test

// Media mode in the running program: opened by a double-click on the main window's cover
// while a song plays, it shows the song's captions, and keeps showing the playing song's
// after every song change (Next, a song's natural end, a choice in the song chooser), with
// its album heading and its cover laid out as the show places it on the first opening too.
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "artwork/ui/walloftileswidget.h"
#include "library/songgridrows.h"
#include "support/sessionrows.h"
#include "support/userwidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace mediamode_session_test {

namespace {

class MediaModeSession : public ::testing::Test {
protected:
    void SetUp() override {
        // The files' names keep the songs in this order in the lists.
        const QStringList titles{"One", "Two", "Three"};
        for (int i = 0; i < titles.size(); ++i)
            ASSERT_TRUE(User.MakeSong(QString("Band/%1.mp3").arg(i + 1), "Band", titles[i], "Album", 2.0));
        ASSERT_TRUE(User.Start());
        ASSERT_TRUE(User.ClickCell("LB_Artist1", 1)); // "Band"
        ASSERT_TRUE(User.WaitUntil([&] { return RowWithTitle(User, "SG_All", "Three") > 0; }));
        Player = User.Window().Artwork().FormCoverPlayer;
        ASSERT_TRUE(Player);
    }
    void TearDown() override {
        if (Player && Player->isVisible())
            QTest::keyClick(Player, Qt::Key_Escape);
    }

    // Plays a song of the list with a double-click on its row.
    void PlayFromList(const QString &title) {
        ASSERT_TRUE(User.DoubleClickCell("SG_All", RowWithTitle(User, "SG_All", title), 3));
        ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == title; }))
            << User.VisibleText("LB_Titel").toStdString();
    }
    // A double-click on the main window's cover opens media mode.
    void OpenMediaMode() {
        QWidget *cover = User.Window().Artwork().ImageCDCover;
        ASSERT_TRUE(cover && cover->isVisible());
        QTest::mouseDClick(cover, Qt::LeftButton, {}, cover->rect().center());
        ASSERT_TRUE(User.WaitUntil([&] { return Player->isVisible(); }));
        User.Settle();
    }
    // What media mode shows of the playing song.
    QStringList Shown() const {
        return {Player->BCLabel1->text(), Player->BCLabel2->text(), Player->Label9->text(),
                Player->BCLabelTotalTime->text()};
    }
    bool Shows(const QString &title) const { return Player->BCLabel2->text() == title; }
    QStringList Song(const QString &title) const { return {"Band", title, "Album", "00:02"}; }

    UserSession User;
    TFormCoverPlayer *Player = nullptr;
};

TEST_F(MediaModeSession, DoubleClickOnTheCoverShowsThePlayingSongsCaptionsAndAlbumHeading) {
    PlayFromList("One");
    OpenMediaMode();
    EXPECT_EQ(Shown(), Song("One"));
    EXPECT_TRUE(Player->Label2->isVisible());
    EXPECT_EQ(Player->Label2->text(), "From the album:") << "the translated heading, not a fixed text";
}

TEST_F(MediaModeSession, NextAndTheNaturalEndKeepTheCaptionsOfThePlayingSong) {
    PlayFromList("One");
    OpenMediaMode();
    QTest::keyClick(Player, Qt::Key_PageDown); // Next, as media mode's key
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == "Two"; }));
    EXPECT_EQ(Shown(), Song("Two")) << "after Next";
    EXPECT_TRUE(Player->Label2->isVisible());

    // "Two" plays to its end; "Three" follows by itself.
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == "Three"; }, 10000))
        << User.VisibleText("LB_Titel").toStdString();
    EXPECT_EQ(Shown(), Song("Three")) << "after the natural end";
}

TEST_F(MediaModeSession, SongChosenOnTheWallShowsItsCaptionsAndTheAlbumChooserStillOpens) {
    PlayFromList("One");
    OpenMediaMode();
    ASSERT_TRUE(UserWidgets::RightClick(Player->PaintBox1));
    ASSERT_TRUE(UserWidgets::ChooseMenuItem("CoverPlayer"));
    ASSERT_TRUE(
        User.WaitUntil([&] { return Player->CoverPlayerWall && Player->CoverPlayerWall->isVisible(); }));

    // The artist label lists the artist's songs; the third plays.
    ASSERT_TRUE(UserWidgets::Click(Player->BCLabel1));
    QWidget *third = Player->findChild<QWidget *>("ListButton3");
    ASSERT_TRUE(third);
    ASSERT_TRUE(UserWidgets::Click(third));
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == "Three"; }));
    EXPECT_EQ(Shown(), Song("Three"));

    // The album label closes the open chooser, and a second click opens the album's.
    ASSERT_TRUE(UserWidgets::Click(Player->Label9));
    EXPECT_EQ(Player->ChooserPage, -1);
    ASSERT_TRUE(UserWidgets::Click(Player->Label9));
    EXPECT_NE(Player->ChooserPage, -1) << "the album chooser opens: the album label holds the album";
    EXPECT_EQ(Player->ChooserItems.size(), 3);
}

TEST_F(MediaModeSession, FirstOpeningLaysTheCoverOutAsTheShowPlacesIt) {
    PlayFromList("One");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = screen.width(), h = screen.height();
    const int side = RoundHalfEven(w / 2.8);
    const QRect shown(RoundHalfEven(w / 4.8), RoundHalfEven(h * 0.25), side, side);
    OpenMediaMode();
    EXPECT_EQ(Player->size(), screen.size());
    EXPECT_EQ(Player->ImageCDCover->geometry(), shown) << "first opening";
    QTest::keyClick(Player, Qt::Key_Escape);
    ASSERT_TRUE(User.WaitUntil([&] { return !Player->isVisible(); }));
    OpenMediaMode();
    EXPECT_EQ(Player->ImageCDCover->geometry(), shown) << "second opening";
}

} // namespace

} // namespace mediamode_session_test

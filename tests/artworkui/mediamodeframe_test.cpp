// Media mode in the whole main window: the cover's double-click opens it, the meters light
// its lamps while it shows, and it shows the captions of what plays.
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "playback/ui/playbackwindow.h"
#include "playback/vumeter.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {
class MediaModeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Window = CreateForms(Home.Core);
        ASSERT_TRUE(Window->Artwork().FormCoverPlayer);
        Player = Window->Artwork().FormCoverPlayer;
    }
    void TearDown() override { DestroyForms(); }

    TestHome Home;
    TForm1 *Window = nullptr;
    TFormCoverPlayer *Player = nullptr;
};

TEST_F(MediaModeFrame, DoubleClickOnTheCoverOpensMediaModeWithTheCaptions) {
    Window->Playback().LB_Artiest->setText("Band");
    Window->Playback().LB_Titel->setText("Song");
    QLabel *cover = Window->Artwork().ImageCDCover;
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), cover->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cover, &click);
    EXPECT_TRUE(Player->isVisible());
    EXPECT_TRUE(Window->Covers.MediaModeActive);
    EXPECT_EQ(Player->BCLabel1->text(), "Band");
    EXPECT_EQ(Player->BCLabel2->text(), "Song");
    Player->ActionLeaveExecute();
    EXPECT_FALSE(Window->Covers.MediaModeActive);
}

TEST_F(MediaModeFrame, MetersReachTheLampsWhileMediaModeShows) {
    PlaybackPorts &ports = Window->Playback().Ports;
    ASSERT_TRUE(ports.MediaModeActive && ports.CoverPlayerLayout && ports.ShowCoverPlayerLevels);
    EXPECT_FALSE(ports.MediaModeActive());
    Window->ShowCoverPlayerModal();
    EXPECT_TRUE(ports.MediaModeActive());
    EXPECT_EQ(ports.CoverPlayerLayout(), 1);
    ports.ShowCoverPlayerLevels(32768, 0);
    const Vu::Rgb lit = Vu::LedColour(1, true);
    EXPECT_EQ(Player->uELED[0]->palette().color(QPalette::Window), QColor(lit.R, lit.G, lit.B));
    Player->ActionLeaveExecute();
}
} // namespace

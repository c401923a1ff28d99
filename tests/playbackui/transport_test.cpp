// The main window's transport: a double-clicked queue row plays and shows its captions,
// Stop resets them and switches the heartbeat off; the transport's own controls work on
// the playback object alone.
#include "app/form1.h"
#include "audio/fixtures.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "library/ui/queueview.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"
#include "playbackui/playbackfixture.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace transport_test {

namespace {
class Transport : public Fixture::NullDeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        qputenv("HOME", Home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
        SetMessageHandler([](const QString &) {}); // start-up notices must not wait for a click
        Fixture::NullDeviceTest::SetUp();
    }
    void TearDown() override {
        Fixture::NullDeviceTest::TearDown();
        SetMessageHandler(nullptr);
    }
    // The window's start-up opens the configured device; the test plays on the null one.
    static void BackToNullDevice() {
        Audio::Free();
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
    }
    QTemporaryDir Home;
    CoreState Core;
};
} // namespace

TEST_F(Transport, DoubleClickedRowPlaysAndStopResets) {
    // The window's start-up makes its own settings and empties the song table, so the
    // songs come after it.
    TForm1 form(Core);
    BackToNullDevice();
    form.PlayState.Stream = 0;
    Fixture::Pcm pcm(size_t(44100 * 2 * 2), 1000);
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, pcm));
    form.Lib.Songs.assign(3, TSong{});
    form.Lib.SongCount = 1;
    form.Lib.Songs[0].Path.Set((dir.path() + "/").toStdString());
    form.Lib.Songs[0].FileName.Set(std::string_view("a.wav"));
    form.Lib.Songs[0].Title.Set(std::string_view("Title"));
    form.Lib.Songs[0].Artist.Set(std::string_view("Artist"));
    {
        form.QueueData.PlayQueue.Clear();
        form.QueueData.PlayQueue.AddAtEnd({0}, form.Lib.SongCount);
        form.Library().ShowPlayQueue();
        form.Library().SG_Play->SetRow(1);
        form.Playback().SG_PlayDblClick();
        EXPECT_EQ(form.Playback().LB_Titel->text(), "Title");
        EXPECT_EQ(form.Playback().LB_Artiest->text(), "Artist");
        EXPECT_EQ(form.Playback().LabelTime->text(), "00:02");
        EXPECT_FALSE(form.Playback().LB_on->isVisibleTo(&form));
        EXPECT_TRUE(form.Playback().Timer1->isActive());
        EXPECT_EQ(form.Library().SG_Play->Cells(0, 1), QString::fromUtf8("\u00BB"));
        form.Playback().SB_StopClick();
        EXPECT_EQ(form.Playback().LB_Titel->text(), "--");
        EXPECT_EQ(form.Playback().LabelTime->text(), "0:00:00");
        EXPECT_FALSE(form.Playback().Timer1->isActive());
        EXPECT_EQ(form.PlayState.Stream, kStreamDeckA);
        EXPECT_EQ(form.QueueData.PlayQueue.PlayingRow(), 1); // the next song goes on from the stopped row
    }
    form.QueueData.PlayQueue.Clear();
}

// The playback object alone, under a plain parent.
using PlaybackAlone = PlaybackFixture::Window;

TEST_F(PlaybackAlone, VolumeTempoSeekBarAndCaptionLine) {
    PlaybackWindow &playback = *Playback;
    // Volume: "+" and "-" move one step and set the output volume; the panel toggles.
    playback.VolumeBar->setValue(50);
    playback.SpeedButton10Click();
    EXPECT_EQ(playback.VolumeBar->value(), 51);
    EXPECT_NEAR(Audio::GetVolume(), 0.51, 1e-4);
    playback.SpeedButton11Click();
    playback.SpeedButton11Click();
    EXPECT_NEAR(Audio::GetVolume(), 0.49, 1e-4);
    playback.SpeedButton3Click();
    EXPECT_TRUE(playback.PanelVolume->isVisibleTo(&Parent));
    playback.SB_StopClick(); // the transport hides the panel
    EXPECT_FALSE(playback.PanelVolume->isVisibleTo(&Parent));

    // Tempo: the wheel stays within -50..100 and the label shows percent of normal speed.
    for (int i = 0; i < 120; ++i)
        playback.ProgressBarSpeedWheel(+1);
    EXPECT_EQ(playback.Label35->text(), "200");
    EXPECT_EQ(playback.Player->TempoPercent, 100);
    for (int i = 0; i < 200; ++i)
        playback.ProgressBarSpeedWheel(-1);
    EXPECT_EQ(playback.Label35->text(), "50");
    playback.Label35MouseEnter();
    EXPECT_TRUE(playback.ProgressBarSpeed->isVisibleTo(&Parent));
    playback.Label35MouseLeave();
    EXPECT_FALSE(playback.ProgressBarSpeed->isVisibleTo(&Parent));

    // A release on the bar while nothing plays moves the bar but starts nothing.
    playback.TrackBar2MouseDown();
    playback.TrackBar2MouseUp(playback.TrackBar2->width() / 2);
    EXPECT_NEAR(playback.TrackBar2->value(), playback.TrackBar2->maximum() / 2, 1);
    EXPECT_FALSE(playback.Timer1->isActive());
    playback.TrackBar2MouseUp(-40); // outside the bar: kept inside
    EXPECT_EQ(playback.TrackBar2->value(), 0);
    playback.TrackBar2MouseWheel(-120);
    EXPECT_EQ(playback.TrackBar2->value(), 0);
    EXPECT_FALSE(playback.Timer1->isActive());

    // The caption line is centred over the bar by its width, "on" and the album follow it.
    playback.Player->Captions.Artist = "Some Artist";
    playback.Player->Captions.Album = "An Album";
    playback.ShowPlayerState();
    QApplication::processEvents();
    const int left =
        playback.TrackBar2->mapTo(&Parent, QPoint()).x() - playback.CaptionLine->mapTo(&Parent, QPoint()).x();
    EXPECT_EQ(playback.LB_Artiest->x(),
              left + int(std::lround(playback.TrackBar2->width() * 0.5)) -
                  int(std::lround((playback.LB_Artiest->width() + playback.LB_CD->width()) * 0.5)) + 15);
    EXPECT_EQ(playback.LB_on->x(), playback.LB_Artiest->x() + playback.LB_Artiest->width() + 2);
    EXPECT_EQ(playback.LB_CD->x(), playback.LB_on->x() + playback.LB_on->width() + 2);
    EXPECT_TRUE(playback.LB_on->isVisibleTo(&Parent));
}

// A CD track's captions come from the CD grid's record and show like a song's; the radio
// writes its own, so the heartbeat leaves them alone.
TEST_F(PlaybackAlone, CdTrackShowsItsCaptionsAndTheRadioKeepsItsOwn) {
    PlaybackWindow &playback = *Playback;
    playback.Player->Captions.Title = "Track One";
    playback.Player->Captions.Artist = "CD Artist";
    playback.Player->Captions.Album = "The Disc";
    playback.Player->Captions.TimeText = "03:21";
    State.Stream = kStreamCD;
    playback.ShowPlayerState();
    EXPECT_EQ(playback.LB_Titel->text(), "Track One");
    EXPECT_EQ(playback.LB_Artiest->text(), "CD Artist");
    EXPECT_EQ(playback.LB_CD->text(), "The Disc");
    EXPECT_EQ(playback.LabelTime->text(), "03:21");

    State.Stream = kStreamRadio;
    playback.LB_Titel->setText("Station title");
    playback.ShowPlayerState();
    EXPECT_EQ(playback.LB_Titel->text(), "Station title");
}

TEST_F(PlaybackAlone, StreamsRefuseReversePlayWithABox) {
    TFormShowMyDialog box;
    Playback->Dialog = &box;
    QStringList seen;
    TFormShowMyDialog::SetAnswerer([&](const QString &caption, const QStringList &lines) {
        seen << caption << lines.value(0);
        return kModalYes;
    });
    State.Stream = kStreamPodcast;
    Playback->SB_ReverseClick();
    TFormShowMyDialog::SetAnswerer(nullptr);
    Playback->Dialog = nullptr;
    EXPECT_EQ(seen, (QStringList{"INFORMATION", "A Podcast can not be played reversed."}));
    EXPECT_EQ(State.Stream, kStreamPodcast);
}

// A queue row plays on the null output with the captions of its song.
TEST_F(PlaybackAlone, QueueRowPlaysWithItsCaptions) {
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, Fixture::Pcm(size_t(44100 * 2 * 2), 1000)));
    Library.Songs.assign(2, TSong{});
    Library.SongCount = 1;
    Library.Songs[0].Path.Set((dir.path() + "/").toStdString());
    Library.Songs[0].FileName.Set(std::string_view("a.wav"));
    Library.Songs[0].Title.Set(std::string_view("Title"));
    Library.Songs[0].Album.Set(std::string_view("Album"));
    Queue.Songs = {0};
    Queue.Row = 1;
    Playback->SG_PlayDblClick();
    EXPECT_EQ(Playback->LB_Titel->text(), "Title");
    EXPECT_EQ(Playback->LB_CD->text(), "Album");
    EXPECT_TRUE(Playback->LB_on->isVisibleTo(&Parent));
    EXPECT_EQ(Playback->LabelTime->text(), "00:02");
    EXPECT_EQ(Queue.Marked, 1);
    EXPECT_TRUE(Playback->Timer1->isActive());
    Playback->SB_StopClick();
    EXPECT_FALSE(Playback->Timer1->isActive());
}

TEST(TrayBalloon, ShowsOnlyWhenMinimizedIfAsked) {
    EXPECT_TRUE(PlaybackWindow::BalloonWanted(false, true, false));
    EXPECT_FALSE(PlaybackWindow::BalloonWanted(true, true, false));
    EXPECT_TRUE(PlaybackWindow::BalloonWanted(true, true, true));
    EXPECT_TRUE(PlaybackWindow::BalloonWanted(true, false, false));
}

TEST_F(Transport, FadeFlagFollowsTheColumnOneSelection) {
    TForm1 form(Core);
    ASSERT_NE(form.Library().GridSelectionAll, nullptr);
    form.Lib.Songs.assign(4, TSong{});
    form.Lib.SongCount = 3;
    form.Library().SG_All->SetRowCount(4);
    for (int row = 1; row < 4; ++row)
        form.Library().SG_All->SetCells(0, row, QString::number(row - 1));
    const auto select = [&](std::initializer_list<std::pair<int, int>> cells) {
        form.Library().GridSelectionAll->ClearSelection();
        bool first = true;
        for (const auto &[col, row] : cells) {
            form.Library().SG_All->SetRow(row);
            form.Library().GridSelectionAll->MouseDown(true, {false, !first}, {col, row});
            first = false;
            form.Library().GridSelectionAll->MouseUp();
        }
    };
    select({{1, 2}, {1, 3}});
    form.Library().SetFadeOfSelection(true); // "Set Fade" of the song grid's menu
    EXPECT_EQ(form.Lib.Songs[0].Fade, 0);
    EXPECT_EQ(form.Lib.Songs[1].Fade, 255);
    EXPECT_EQ(form.Lib.Songs[2].Fade, 255);
    select({{1, 3}});
    form.Library().SetFadeOfSelection(false);
    EXPECT_EQ(form.Lib.Songs[2].Fade, 0);
    form.Lib.SongCount = 0;
}

} // namespace transport_test

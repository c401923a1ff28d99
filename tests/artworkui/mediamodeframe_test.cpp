// Media mode in the whole main window: a double-click on the cover above the lyrics opens
// it, the meters light its lamps while it shows, and the pictures of single files, podcasts
// and archive tracks reach both covers. (The captions of what plays, after a song starts
// and after every song change, are tested on the user's path in mediamode_session_test.)
#include "app/createforms.h"
#include "app/form1.h"
#include "artwork/coverstate.h"
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "artwork/unknowncover.h"
#include "core/ui/stringgrid.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "playback/vumeter.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace mediamodeframe_test {

namespace {
// Each test runs against the real main window, built on the core that Home owns. Player is
// borrowed from that window, so both pointers are dead once DestroyForms has run, and nothing may
// use them after TearDown.
class MediaModeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Window = CreateForms(Home.Core);
        ASSERT_TRUE(Window->Artwork().FormCoverPlayer);
        Player = Window->Artwork().FormCoverPlayer;
    }
    // GoogleTest calls TearDown even when an ASSERT in SetUp has failed, so DestroyForms can also
    // run with no window made. Home is destroyed after it, which keeps the core alive for as long
    // as the window is.
    void TearDown() override { DestroyForms(); }

    TestHome Home;
    TForm1 *Window = nullptr;
    TFormCoverPlayer *Player = nullptr;
};

// QImage compares unequal when the formats differ, so this and Placeholder convert to one format
// and only size and pixels decide.
QImage Shown(const QLabel *label) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Placeholder() {
    return UnknownCoverImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(MediaModeFrame, DoubleClickOnTheCoverAboveTheLyricsOpensMediaMode) {
    QLabel *cover = Window->Artwork().ImageCDCoverLyric;
    // sendEvent delivers straight to the label and returns after it is handled, so the checks can
    // follow without an event loop.
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), cover->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cover, &click);
    EXPECT_TRUE(Player->isVisible());
    EXPECT_TRUE(Window->Covers.MediaModeActive);
    Player->ActionLeaveExecute();
}

// The same stream kind gives two pictures: PlayingRecording alone decides between the placeholder
// and Image15. Each change of state is followed by UpdateMediaMode, and both covers are compared
// after it.
TEST_F(MediaModeFrame, SingleFileShowsThePlaceholderOrForARecordingTheRadioPicture) {
    Window->PlayState.Stream = kStreamFile;
    Window->Radio.PlayingRecording = false;
    Window->UpdateMediaMode();
    EXPECT_EQ(Shown(Window->Artwork().ImageCDCover), Placeholder());
    EXPECT_EQ(Shown(Player->ImageCDCover), Placeholder());
    EXPECT_EQ(Window->Covers.Loaded_Cover_Temp, "x") << "the file's own cover is loaded afresh";
    Window->Radio.PlayingRecording = true;
    Window->UpdateMediaMode();
    const QImage radio = Window->Online().Image15.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Shown(Window->Artwork().ImageCDCover), radio);
    EXPECT_EQ(Shown(Player->ImageCDCover), radio);
    Window->PlayState.Stream = kStreamDeckA;
    Window->Radio.PlayingRecording = false;
}

TEST_F(MediaModeFrame, PodcastTitleLineJoinsDescriptionSubtitleAndEpisode) {
    PodcastPage &podcasts = *Window->Online().Podcasts;
    podcasts.Label22->setText("About it");
    podcasts.Label23->setText("Weekly");
    podcasts.StringGrid1->SetRowCount(3);
    // The cell is column 1 of row 2, the row selected next; the title line must take the episode
    // from the selected row, not from the first.
    podcasts.StringGrid1->SetCells(1, 2, "Episode 2");
    podcasts.StringGrid1->SetRow(2);
    Window->PlayState.Stream = kStreamPodcast;
    Window->UpdateMediaMode();
    EXPECT_EQ(Player->BCLabel2->text(), "About it Weekly (Episode 2)");
    Window->PlayState.Stream = kStreamDeckA;
}

TEST_F(MediaModeFrame, StreamPictureOrPlaceholderOnBothCoversWithTheSongMenuOff) {
    // The unusual size of 30 by 20 identifies this picture on the cover player without comparing
    // pixels.
    QPixmap channel(30, 20);
    channel.fill(Qt::green);
    emit Window->Covers.StreamPictureShown(channel);
    EXPECT_EQ(Player->ImageCDCover->pixmap().size(), QSize(30, 20)) << "the cover player's copy";
    EXPECT_FALSE(Window->Artwork().ImageCDCoverLyric->pixmap().isNull()) << "above the lyrics too";
    EXPECT_FALSE(Window->Artwork().MI_CDCover_ChooseNewFile->isEnabled());
    // A null pixmap stands for a stream without a picture. The two main covers then fall back to
    // the placeholder, while the one above the lyrics is emptied.
    emit Window->Covers.StreamPictureShown(QPixmap());
    EXPECT_EQ(Shown(Window->Artwork().ImageCDCover), Placeholder());
    EXPECT_EQ(Shown(Player->ImageCDCover), Placeholder());
    EXPECT_TRUE(Window->Artwork().ImageCDCoverLyric->pixmap().isNull());
}

TEST_F(MediaModeFrame, MetersReachTheLampsWhileMediaModeShows) {
    PlaybackPorts &ports = Window->Playback().Ports;
    // The ports are callables filled in when the window is built; checking them first makes a
    // missing connection a plain failure instead of a call through an empty function.
    ASSERT_TRUE(ports.MediaModeActive && ports.CoverPlayerLayout && ports.ShowCoverPlayerLevels);
    EXPECT_FALSE(ports.MediaModeActive());
    // The call returns while media mode is still showing, so the test can go on to drive the ports
    // and must leave the mode itself at the end.
    Window->ShowCoverPlayerModal();
    EXPECT_TRUE(ports.MediaModeActive());
    EXPECT_EQ(ports.CoverPlayerLayout(), 1);
    ports.ShowCoverPlayerLevels(32768, 0);
    // Lamp colours count from 1 and the array from 0, so the colour for 1 belongs to uELED[0].
    // Only the first lamp of the side given 32768 is checked.
    const Vu::Rgb lit = Vu::LedColour(1, true);
    EXPECT_EQ(Player->uELED[0]->palette().color(QPalette::Window), QColor(lit.R, lit.G, lit.B));
    Player->ActionLeaveExecute();
}
// Both bars' wheels take the same step: the main bar moves by its step, the cover player's
// bar follows at once, and the episode restarts and decodes to the new place.
TEST_F(MediaModeFrame, WheelOnEitherBarStepsTheEpisodeAndBothBarsShowIt) {
    PlaybackWindow &playback = Window->Playback();
    PlayerCore &core = *playback.Player;
    QStringList calls;
    // Every recorded step reports success, so the seek runs through its whole sequence. The
    // closures stored in the Seeker refer to the local list, so no seek may happen after this
    // test's body has ended.
    const auto record = [&calls](const QString &call) {
        calls << call;
        return true;
    };
    core.Seeker.Stop = [=](Audio::Handle h) { return record(QString("stop %1").arg(h)); };
    core.Seeker.Play = [=](Audio::Handle h, bool restart) {
        return record(QString("play %1 %2").arg(h).arg(restart));
    };
    core.Seeker.SetPosition = [=](Audio::Handle h, int64_t position, uint32_t mode) {
        const char *how = mode == Audio::PosMode::DecodeTo ? "decode to" : "position";
        return record(QString("%1 %2 %3").arg(how).arg(h).arg(position));
    };
    core.Seeker.Length = [](Audio::Handle) { return int64_t(1'000'000); };
    Window->PlayState.Stream = kStreamPodcast;
    Window->PlayState.ChannelURL = 77;
    Window->PlayState.SongLength = 100000;
    playback.TrackBar2->setValue(300);
    const int step = playback.TrackBar2->singleStep();
    Window->ShowCoverPlayerModal();
    // The timer is started here so that the later check can tell that it is still running after a
    // seek.
    playback.Timer1->start();

    // A delta of 120 is one notch of a standard wheel, so each call should move the bar by exactly
    // one single step.
    const auto wheel = [](QWidget *bar, int delta) {
        QWheelEvent event({5, 5}, bar->mapToGlobal(QPointF(5, 5)), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &event);
    };
    wheel(Player->ProgressBar1, +120);
    EXPECT_EQ(playback.TrackBar2->value(), 300 + step);
    EXPECT_EQ(Player->ProgressBar1->value(), 300 + step);
    EXPECT_EQ(Player->ProgressBar1->maximum(), playback.TrackBar2->maximum());
    // The expected byte position comes from the bar's value, its maximum and the song length of
    // 100000, by the same SeekBarBytes conversion.
    const QString place = QString::number(SeekBarBytes(300 + step, playback.TrackBar2->maximum(), 100000));
    // The order matters: the channel is stopped, played with restart set (the 1 in the text), and
    // only then decoded forward to the new place.
    EXPECT_EQ(calls, (QStringList{"stop 77", "play 77 1", "decode to 77 " + place}));
    EXPECT_TRUE(playback.Timer1->isActive());
    // Clearing the list makes index 2 the decode call of the second seek. One notch back from 300
    // + step must land on 300 again.
    calls.clear();
    wheel(playback.TrackBar2, -120);
    EXPECT_EQ(playback.TrackBar2->value(), 300);
    EXPECT_EQ(calls.value(2),
              "decode to 77 " + QString::number(SeekBarBytes(300, playback.TrackBar2->maximum(), 100000)));

    Player->ActionLeaveExecute();
    playback.Timer1->stop();
    Window->PlayState.Stream = kStreamDeckA;
    Window->PlayState.ChannelURL = 0;
    Window->PlayState.SongLength = 0;
}
} // namespace

} // namespace mediamodeframe_test

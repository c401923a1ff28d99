// The radio in the whole main window: what the frame wires between the radio and its
// neighbours (the heartbeat's timer, the equalizer window, the captions and the cover).
#include "app/createforms.h"
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/settings.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "onlineui/connectwait.h"
#include "playback/fxrecorder.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "support/icecastserver.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace radioframe_test {

using namespace IcecastFixture;

namespace {

class RadioFrame : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Form1 = CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        Audio::Free();
        ASSERT_TRUE(Audio::Init(0, 44100, 0)); // the silent device, running in real time
    }
    void TearDown() override {
        Audio::StreamFree(Form1->PlayState.ChannelURL);
        Form1->PlayState.ChannelURL = 0;
        Form1->PlayState.Stream = kStreamDeckA;
        DestroyForms();
    }
    void Station(int n, const QString &url, QChar order) {
        Form1->Radio.RadioStations[n] =
            TRadioStation{QString::number(n), "Tone FM", "NL", "Tones", "tone.example", "", url, order};
    }
    TestHome Home;
    QTemporaryDir IcecastDir; // its own folder: icecast's user must reach it
};

// The frame's captions and cover show what the radio hands them.
TEST_F(RadioFrame, CaptionsAndCoverShowTheStation) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    Form1->Online().PlayRadio(7);
    ASSERT_TRUE(WaitForStreamConnect(Form1->Online()));
    EXPECT_EQ(Form1->Playback().LB_Artiest->text(), "--");
    EXPECT_EQ(Form1->Playback().LB_Titel->text(), "Internet Radio");
    EXPECT_EQ(Form1->Playback().LB_CD->text(), "Tone FM (NL)");
    EXPECT_FALSE(Form1->Artwork().ImageCDCover->pixmap().isNull()) << "no logo: the default picture";
    EXPECT_FALSE(Form1->Artwork().MI_GetArtworkFromFile->isEnabled());
}

// A stored TimerResponse of 0 (which start-up puts on the timer as it stands) must not
// give a heartbeat that spins; radio starts it as playback does.
TEST_F(RadioFrame, HeartbeatIntervalIsGuardedAsForSongs) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    for (const auto &[stored, interval] : {std::pair{0, 80}, std::pair{50, 50}}) {
        Settings->TimerResponse = uint8_t(stored);
        Form1->Playback().Timer1->stop();
        Form1->Playback().Timer1->setInterval(stored);
        Form1->Online().PlayRadio(7);
        ASSERT_TRUE(WaitForStreamConnect(Form1->Online()));
        EXPECT_TRUE(Form1->Playback().Timer1->isActive()) << stored;
        EXPECT_EQ(Form1->Playback().Timer1->interval(), interval) << stored;
    }
}

// The station plays through the equalizer, pre-amp, balance and effects of the window.
TEST_F(RadioFrame, StationGetsEqualizerAndBalance) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    IcecastServer server;
    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    Station(12, server.Url("/radio.mp3"), u'0');
    FxRecorder rec;
    SetFxEngine(&rec);
    const std::unique_ptr<FxRecorder, void (*)(FxRecorder *)> restore(
        &rec, [](FxRecorder *) { SetFxEngine(nullptr); });
    Form1->Playback().FormEQ->CB_EQ->setChecked(true);
    Form1->Playback().FormEQ->TB_Balance->setValue(-3);
    Form1->Online().PlayRadio(12);
    ASSERT_TRUE(WaitForStreamConnect(Form1->Online()));
    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(rec.Count(Form1->PlayState.ChannelURL, Audio::FxType::PeakEq), 1);
    EXPECT_EQ(rec.Count(Form1->PlayState.ChannelURL, Audio::FxType::Volume), 1);
    ASSERT_EQ(rec.Pan.count(Form1->PlayState.ChannelURL), 1u);
    EXPECT_FLOAT_EQ(rec.Pan.at(Form1->PlayState.ChannelURL), -0.3f);
}


// The frame places the lyrics pane beside the lists and hands the player's captions to the
// lyrics when the player starts a CD track or follows a CUE sheet.
TEST_F(RadioFrame, PlayerReloadsTheLyricsOfItsCaptions) {
    // Under the cover above the lyrics, on the information pane's first page.
    EXPECT_EQ(Form1->Online().LyricsPane->parentWidget(), Form1->Splitter4);
    EXPECT_EQ(Form1->Splitter4->parentWidget(), Form1->Panel2);
    EXPECT_EQ(Form1->PageControl3->indexOf(Form1->Panel2), 0);
    ASSERT_TRUE(Form1->Playback().Player->Ports.ReloadLyrics);
    Form1->Online().MemoLyrics->setPlainText("old");
    Form1->Playback().Player->Captions.Artist = "CD Artist";
    Form1->Playback().Player->Captions.Title = "Track One";
    Form1->Playback().Player->Ports.ReloadLyrics();
    EXPECT_EQ(Form1->Online().MemoLyrics->toPlainText(), "");
    EXPECT_TRUE(Form1->Online().LyricsFile.endsWith("/songtext/cd-artist-track-one.lrc"))
        << Form1->Online().LyricsFile.toStdString();
}

} // namespace

} // namespace radioframe_test

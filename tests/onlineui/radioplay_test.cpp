// Playing a station from a real icecast2 on 127.0.0.1: the server's name and bit rate in
// the labels, a title change made through the admin interface split by the station's
// order, a closed port, and the reconnect after the server was stopped and started again.
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/showmessage.h"
#include "online/radioplayer.h"
#include "online/radiostation.h"
#include "playback/fxrecorder.h"
#include "playback/playbackstate.h"
#include "playback/ui/formeq.h"
#include "radiopump.h"
#include "support/icecastserver.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace IcecastFixture;

namespace {

class RadioPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        Audio::Free();
        ASSERT_TRUE(Audio::Init(0, 44100, 0)); // the silent device, running in real time
    }
    void TearDown() override {
        Audio::StreamFree(Form1->PlayState.ChannelURL);
        Form1->PlayState.ChannelURL = 0;
        Form1->PlayState.Stream = kStreamDeckA;
        RadioConnectionLost = false;
        DestroyForms();
        for (TRadioStation &station : RadioStations)
            station = TRadioStation();
    }
    void Station(int n, const QString &url, QChar order) {
        RadioStations[n] =
            TRadioStation{QString::number(n), "Tone FM", "NL", "Tones", "tone.example", "", url, order};
    }
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QTemporaryDir IcecastDir; // its own folder: icecast's user must reach it
};

TEST_F(RadioPlay, ClosedPortSetsTheLabelsPlaysNothingAndIsNotRetried) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    Form1->PlayRadio(7);
    EXPECT_EQ(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    EXPECT_EQ(Form1->LB_Artiest->text(), "--");
    EXPECT_EQ(Form1->LB_Titel->text(), "Internet Radio");
    EXPECT_EQ(Form1->LB_CD->text(), "Tone FM (NL)");
    EXPECT_EQ(Form1->LB_RadioNaam->text(), "Tone FM");
    EXPECT_FALSE(RadioConnectionLost);
    Form1->RadioHeartbeat();
    EXPECT_FALSE(Form1->RadioReconnectTimer->isActive());
}

TEST_F(RadioPlay, RefusedAddressOpensNothing) {
    Station(8, "file:///etc/hostname", u'0');
    Form1->PlayRadio(8);
    EXPECT_EQ(Form1->PlayState.ChannelURL, 0u);
}

TEST_F(RadioPlay, IcecastStationLabelsTitlesAndReconnect) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    IcecastServer server;
    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    Station(12, server.Url("/radio.mp3"), u'1'); // this station sends the title first
    Form1->StringGridRadioAir->SetRowCount(2);
    Form1->StringGridRadioAir->SetCells(0, 1, "12");
    Form1->StringGridRadioAir->SetRow(1);
    Form1->StringGridRadioAirDblClick();

    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    EXPECT_EQ(CurrentStation, 12);
    EXPECT_EQ(Audio::ChannelIsActive(Form1->PlayState.ChannelURL), Audio::ActiveState::Playing);
    EXPECT_EQ(Form1->LabelProgram->text(), "Test Station");
    EXPECT_EQ(Form1->LabelBitrate->text(), "bitrate: 128");
    EXPECT_EQ(Form1->LabelProgram->textFormat(), Qt::PlainText);
    EXPECT_EQ(Form1->Label18->textFormat(), Qt::PlainText);
    EXPECT_FALSE(Form1->Artwork().ImageCDCover->pixmap().isNull()) << "no logo: the default picture";

    ASSERT_NE(server.SetTitle("/radio.mp3", "Song <b>One</b> - The Band").find("200"), std::string::npos);
    ASSERT_TRUE(PumpUntil([] { return Form1->Label18->text() == "Song <b>One</b> - The Band"; }, 8000))
        << Form1->Label18->text().toStdString();
    EXPECT_EQ(Form1->LB_Titel->text(), "Song <b>One</b>");
    EXPECT_EQ(Form1->LB_Artiest->text(), "The Band");
    const int reloads = Form1->RadioLyricsReloads;
    Form1->RadioHeartbeat();
    Form1->RadioHeartbeat();
    EXPECT_EQ(Form1->RadioLyricsReloads, reloads) << "the same title twice reloads nothing";

    // The server goes away: the connection is marked lost and retried on the ticks.
    server.Stop();
    ASSERT_TRUE(PumpUntil([] { return RadioConnectionLost.load(); }, 8000));
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    PumpUntil([] { return false; }, 700); // a few failing retries while nothing answers
    EXPECT_TRUE(RadioConnectionLost);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);

    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    ASSERT_TRUE(PumpUntil([] { return !RadioConnectionLost; }, 10000));
    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(Audio::ChannelIsActive(Form1->PlayState.ChannelURL), Audio::ActiveState::Playing);
    EXPECT_EQ(Form1->LabelProgram->text(), "Test Station");
    EXPECT_EQ(CurrentStation, 12);
}

// A stored TimerResponse of 0 (which start-up puts on the timer as it stands) must not
// give a heartbeat that spins; radio starts it as playback does.
TEST_F(RadioPlay, HeartbeatIntervalIsGuardedAsForSongs) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    for (const auto &[stored, interval] : {std::pair{0, 80}, std::pair{50, 50}}) {
        Settings->TimerResponse = uint8_t(stored);
        Form1->Timer1->stop();
        Form1->Timer1->setInterval(stored);
        Form1->PlayRadio(7);
        EXPECT_TRUE(Form1->Timer1->isActive()) << stored;
        EXPECT_EQ(Form1->Timer1->interval(), interval) << stored;
    }
}

// The station plays through the equalizer, pre-amp, balance and effects of the window.
TEST_F(RadioPlay, StationGetsEqualizerAndBalance) {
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
    FormEQ->CB_EQ->setChecked(true);
    FormEQ->TB_Balance->setValue(-3);
    Form1->PlayRadio(12);
    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(rec.Count(Form1->PlayState.ChannelURL, Audio::FxType::PeakEq), 1);
    EXPECT_EQ(rec.Count(Form1->PlayState.ChannelURL, Audio::FxType::Volume), 1);
    ASSERT_EQ(rec.Pan.count(Form1->PlayState.ChannelURL), 1u);
    EXPECT_FLOAT_EQ(rec.Pan.at(Form1->PlayState.ChannelURL), -0.3f);
}

} // namespace

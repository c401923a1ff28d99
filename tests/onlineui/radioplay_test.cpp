// Playing a station from a real icecast2 on 127.0.0.1, on the online object alone: the
// server's name and bit rate in the labels, a title change made through the admin
// interface split by the station's order, a closed port, the reconnect after the server
// was stopped and started again, and the radio's events.
#include "audio/engine.h"
#include "core/debuglog.h"
#include "online/radioplayer.h"
#include "online/radiostation.h"
#include "online/stationlistserver.h"
#include "onlinefixture.h"
#include "playback/playbackstate.h"
#include "playback/playstate.h"
#include "radiopump.h"
#include "support/icecastserver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace radioplay_test {

using namespace IcecastFixture;

namespace {

class RadioPlay : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Audio::Free();
        ASSERT_TRUE(Audio::Init(0, 44100, 0)); // the silent device, running in real time
        QObject::connect(&Radio, &RadioState::RadioStarted, [this](int station) { Started << station; });
        QObject::connect(&Radio, &RadioState::RadioStopped, [this] { ++Stopped; });
    }
    void TearDown() override {
        // The channel goes before the radio state its sync writes into.
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
        Playback.Stream = kStreamDeckA;
        OnlineFixture::TearDown();
    }
    void Station(int n, const QString &url, QChar order) {
        Radio.RadioStations[n] =
            TRadioStation{QString::number(n), "Tone FM", "NL", "Tones", "tone.example", "", url, order};
    }
    QTemporaryDir IcecastDir; // its own folder: icecast's user must reach it
    QList<int> Started;       // the radio's events as its listeners hear them
    int Stopped = 0;
};

TEST_F(RadioPlay, ClosedPortSetsTheLabelsPlaysNothingAndIsNotRetried) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    PlayRadioAndWait(7);
    EXPECT_EQ(Playback.ChannelURL, 0u);
    EXPECT_TRUE(Started.isEmpty()) << "nothing plays";
    EXPECT_TRUE(EffectsOn.isEmpty());
    EXPECT_EQ(HeartbeatStarts, 1) << "the heartbeat runs the reconnect and the titles";
    EXPECT_EQ(Picture.toImage(), Online->Image15.toImage()) << "no logo: the default picture";
    EXPECT_EQ(Playback.Stream, kStreamRadio);
    EXPECT_EQ(Artist, "--");
    EXPECT_EQ(Title, "Internet Radio");
    EXPECT_EQ(AlbumLine, "Tone FM (NL)");
    EXPECT_EQ(Online->LB_RadioNaam->text(), "Tone FM");
    EXPECT_FALSE(Radio.RadioConnectionLost);
    Online->RadioHeartbeat();
    EXPECT_FALSE(Online->RadioReconnectTimer->isActive());
}

TEST_F(RadioPlay, RefusedAddressOpensNothing) {
    Station(8, "file:///etc/hostname", u'0');
    PlayRadioAndWait(8);
    EXPECT_EQ(Playback.ChannelURL, 0u);
}

TEST_F(RadioPlay, IcecastStationLabelsTitlesAndReconnect) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    IcecastServer server;
    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    Station(12, server.Url("/radio.mp3"), u'1'); // this station sends the title first
    Online->StringGridRadioAir->SetRowCount(2);
    Online->StringGridRadioAir->SetCells(0, 1, "12");
    Online->StringGridRadioAir->SetRow(1);
    Online->StringGridRadioAirDblClick();
    ASSERT_TRUE(ConnectEnded());
    EXPECT_EQ(Started, QList<int>{12});
    EXPECT_EQ(EffectsOn, QList<Audio::Handle>{Playback.ChannelURL}) << "the station plays through the effects";

    ASSERT_NE(Playback.ChannelURL, 0u);
    EXPECT_EQ(Playback.Stream, kStreamRadio);
    EXPECT_EQ(Radio.CurrentStation, 12);
    EXPECT_EQ(Audio::ChannelIsActive(Playback.ChannelURL), Audio::ActiveState::Playing);
    EXPECT_EQ(Online->LabelProgram->text(), "Test Station");
    EXPECT_EQ(Online->LabelBitrate->text(), "bitrate: 128");
    EXPECT_EQ(Online->LabelProgram->textFormat(), Qt::PlainText);
    EXPECT_EQ(Online->Label18->textFormat(), Qt::PlainText);
    EXPECT_FALSE(Picture.isNull()) << "no logo: the default picture";

    ASSERT_NE(server.SetTitle("/radio.mp3", "Song <b>One</b> - The Band").find("200"), std::string::npos);
    ASSERT_TRUE(PumpUntil(*Online, [this] { return Online->Label18->text() == "Song <b>One</b> - The Band"; }, 8000))
        << Online->Label18->text().toStdString();
    EXPECT_EQ(Title, "Song <b>One</b>");
    EXPECT_EQ(Artist, "The Band");
    const int reloads = Online->RadioLyricsReloads;
    Online->RadioHeartbeat();
    Online->RadioHeartbeat();
    EXPECT_EQ(Online->RadioLyricsReloads, reloads) << "the same title twice reloads nothing";

    // The server goes away: the connection is marked lost and retried on the ticks, each
    // retry said in the debug log.
    QStringList logged;
    SetDebugLogSink([&](const QString &line, bool) { logged << line; });
    server.Stop();
    ASSERT_TRUE(PumpUntil(*Online, [this] { return Radio.RadioConnectionLost.load(); }, 8000));
    EXPECT_EQ(Playback.Stream, kStreamRadio);
    PumpUntil(*Online, [] { return false; }, 700); // a few failing retries while nothing answers
    SetDebugLogSink(nullptr);
    EXPECT_TRUE(Radio.RadioConnectionLost);
    EXPECT_EQ(Playback.Stream, kStreamRadio);
    EXPECT_TRUE(logged.contains("RadioStream: Trying to reconnet to Tone FM ..."))
        << logged.join(" | ").toStdString();

    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    ASSERT_TRUE(PumpUntil(*Online, [this] { return !Radio.RadioConnectionLost; }, 10000));
    ASSERT_NE(Playback.ChannelURL, 0u);
    EXPECT_EQ(Audio::ChannelIsActive(Playback.ChannelURL), Audio::ActiveState::Playing);
    EXPECT_EQ(Online->LabelProgram->text(), "Test Station");
    EXPECT_EQ(Radio.CurrentStation, 12);
    EXPECT_EQ(Started, QList<int>{12}) << "a reconnect goes on with the started station";

    emit Playback.PlaybackStopped();
    emit Playback.PlaybackStopped();
    EXPECT_EQ(Stopped, 1) << "the stop of the station is told once";
}

// The user keeps what plays when asked: nothing of the station is started.
TEST_F(RadioPlay, KeptPlaybackLeavesEverythingAsItWas) {
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    Playback.Stream = kStreamDeckA;
    Online->LB_Filename->setText("/music/song.mp3");
    Radio.CurrentStation = 3;
    KeepPlaying = true;
    PlayRadioAndWait(7);
    EXPECT_EQ(Playback.Stream, kStreamDeckA);
    EXPECT_EQ(Radio.CurrentStation, 3);
    EXPECT_EQ(Online->LB_Filename->text(), "/music/song.mp3");
    EXPECT_TRUE(Online->LB_Filename->styleSheet().isEmpty());
    EXPECT_EQ(HeartbeatStarts, 0);
}

// The playback's heartbeat and song start reach the online object as events, with no call
// from the playback's window code.
TEST_F(RadioPlay, HeartbeatAndSongStartArriveAsEvents) {
    QStringList logged;
    SetDebugLogSink([&](const QString &line, bool) { logged << line; });
    Radio.RadioConnectionLostUnlogged = true;
    emit Playback.HeartbeatTicked();
    EXPECT_FALSE(Radio.RadioConnectionLostUnlogged);
    SetDebugLogSink(nullptr);
    EXPECT_EQ(logged, QStringList{"RADIOSTREAM: Connection lost"});
    Online->Ports.PlayerCaptions = [] { return ArtistAndTitle{"Cher", "Believe"}; };
    emit Playback.SongStarted(4);
    EXPECT_EQ(Radio.CurrentArtistSlug, "cher"); // the artist information of the new song
}

// The station menu: its items in their order, each running its handler.
TEST_F(RadioPlay, StationMenuListsItsItemsInOrder) {
    QStringList captions;
    for (const QAction *item : Online->PM_Radio->actions())
        captions << (item->isSeparator() ? QString("-") : item->text());
    EXPECT_EQ(captions, (QStringList{"Add Station to Presets", "-", "Add New Radiostation", "Edit Radiostation",
                                     "Remove Radiostation", "-", "Record from Radiostation", "-",
                                     "Update Radio Listing (Internet update)"}));
    QStringList logged;
    SetDebugLogSink([&](const QString &line, bool) { logged << line; });
    Online->MI_UpdateRadio->trigger(); // no product site: nothing is fetched
    SetDebugLogSink(nullptr);
    EXPECT_TRUE(logged.contains("Station list not updated: no valid product site is set")) << logged.join('|').toStdString();
}

} // namespace

namespace {
// A new station's lines are its own: the recording stopped, the lyrics source of the song
// before and a failure of another page are gone; a station that cannot play says so there.
TEST_F(RadioPlay, ANewStationsLinesBelongToIt) {
    // What the lines said before: a recording ended, and the song's lyrics came from its tag.
    Online->LB_Filename->setText("Stopped RECORDING");
    Online->LabelLyricSource->setText("ID3-Tag");
    Station(7, QString("http://127.0.0.1:%1/radio.mp3").arg(ClosedPort()), u'0');
    PlayRadioAndWait(7);
    EXPECT_EQ(Online->LB_Filename->text(), "Could not play: Tone FM");
    EXPECT_EQ(Online->LabelLyricSource->text(), "-");
}

// A server that drips its answer's head a byte at a time: the connect ends once the read
// time-out, counted from the request, has passed, instead of taking the whole drip.
TEST_F(RadioPlay, DrippingServerEndsTheConnectWithinTheTimeOut) {
    StationListServer server;
    server.Answer("/drip.mp3", CannedAnswer::Dripping(100));
    Station(9, server.Site() + "/drip.mp3", u'0');
    QElapsedTimer clock;
    clock.start();
    PlayRadioAndWait(9);
    EXPECT_LT(clock.elapsed(), kRadioReadTimeoutMs + 3000) << "the head alone drips for 10 s";
    EXPECT_EQ(Playback.ChannelURL, 0u);
    EXPECT_EQ(Online->LB_Filename->text(), "Could not play: Tone FM");
}
} // namespace

} // namespace radioplay_test

// CD tracks of a BIN/CUE image played by the player on the null output with the manual
// clock: the CD stream exists before a playing song is stopped, a refused stop starts
// nothing, and the heartbeat moves on to the next CD row at the end of a track.
#include "playback/noqueue.h"
#include "playback/playerrig.h"
#include "playback/playstate.h"
#include "ripfixture.h"

#include <gtest/gtest.h>

namespace cdplay_test {

namespace {

// The CD grid: a double-click plays the selected row's track, as the CD page does.
class CDRows : public SourceListPort {
public:
    // Rows counts the title row too: 3 tracks give 4 rows, and the playable ones are 1 to 3.
    CDRows(PlayerCore &core, int tracks) : Core(core), Rows(tracks + 1) {}
    int RowCount() const override { return Rows; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    // The row is noted before the player is asked, so Started lists attempts. Row 1 is track 0,
    // hence Current - 1.
    void DblClick() override {
        Started.push_back(Current);
        NowPlaying captions;
        captions.Title = QString("Track %1").arg(Current);
        captions.TimeText = "0:03";
        Core.PlayCDTrack(Current - 1, captions);
    }
    PlayerCore &Core;
    int Rows, Current = 1;
    std::vector<int> Started;
};

class CDPlay : public PlayerRig {
protected:
    // The base set-up comes first because the rows need the core. The player gets a plain pointer
    // to the rows, which the fixture goes on owning.
    void SetUp() override {
        PlayerRig::SetUp();
        const QString cue = RipFixture::MakeImage(dir, "disc", RipFixture::TextDisc());
        ASSERT_FALSE(cue.isEmpty());
        ASSERT_TRUE(Audio::CdSetDrive(cue.toStdString()));
        rows = std::make_unique<CDRows>(*core, 3);
        core->Sources.CD = rows.get();
    }
    // The rows hold a reference to the core, so they go before the base takes the rig down.
    void TearDown() override {
        rows.reset();
        PlayerRig::TearDown();
    }
    QueuePort &Queue() override { return noQueue; }

    NoQueue noQueue;
    std::unique_ptr<CDRows> rows;
};

TEST_F(CDPlay, TrackPlaysWithItsCaptionsAndLength) {
    NowPlaying captions;
    captions.Title = "Second";
    captions.Artist = "Artist One";
    captions.Album = "Disc Title";
    captions.TimeText = "0:03";
    // Set on purpose: PlayCDTrack has to clear Extra, or text from the caller would stay among the
    // captions.
    captions.Extra = "left over";
    rows->Current = 2;
    ASSERT_TRUE(core->PlayCDTrack(1, captions));
    EXPECT_EQ(State.Stream, kStreamCD);
    EXPECT_EQ(core->CDTrackPlaying, 1);
    // The length is in bytes. At 75 sectors a second, the 3 seconds checked below are 225 sectors.
    EXPECT_EQ(State.SongLength, int64_t(RipFixture::kTrackSectors) * RipFixture::kSectorBytes);
    EXPECT_NEAR(State.SongSeconds, 3.0, 1e-9);
    EXPECT_EQ(core->Captions.Title, "Second");
    EXPECT_EQ(core->Captions.Album, "Disc Title");
    EXPECT_EQ(core->Captions.TimeText, "0:03");
    EXPECT_TRUE(core->Captions.Extra.isEmpty());
    EXPECT_TRUE(core->HeartbeatOn());
    Run(400);
    EXPECT_GT(Fixture::Rms(out.data(), out.size()), 0.1); // the sweep is heard
}

TEST_F(CDPlay, PlayingSongIsStoppedAfterTheCDStreamExistsAndBeforeItStarts) {
    Fixture::Pcm pcm(44100 * 2 * 2, 1000);
    State.ChannelA = Audio::StreamCreateFile(Wav("song.wav", 44100, 2, pcm), 0);
    ASSERT_NE(State.ChannelA, 0u);
    ASSERT_TRUE(Audio::ChannelPlay(State.ChannelA, false));
    State.Stream = kStreamDeckA;
    bool asked = false;
    // The guard is called from inside PlayCDTrack, so it can look at the moment between the two
    // steps: the CD stream exists but is still silent, and the song is still playing. Returning
    // true lets the song be stopped.
    core->Ports.ScheduleGuard = [&] {
        asked = true;
        EXPECT_NE(State.ChannelCD, 0u);
        EXPECT_EQ(Audio::ChannelIsActive(State.ChannelCD), Audio::ActiveState::Stopped);
        EXPECT_EQ(Audio::ChannelIsActive(State.ChannelA), Audio::ActiveState::Playing);
        return true;
    };
    ASSERT_TRUE(core->PlayCDTrack(0, NowPlaying{}));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Audio::ChannelIsActive(State.ChannelA), Audio::ActiveState::Stopped);
    EXPECT_EQ(Audio::ChannelIsActive(State.ChannelCD), Audio::ActiveState::Playing);
}

TEST_F(CDPlay, RefusedStopStartsNoTrack) {
    State.Stream = kStreamDeckA;
    // With a deck marked as playing, the guard is asked and says no.
    core->Ports.ScheduleGuard = [] { return false; };
    EXPECT_FALSE(core->PlayCDTrack(0, NowPlaying{}));
    EXPECT_EQ(State.Stream, kStreamDeckA);
    // The CD stream already exists when the guard is asked, so a refusal has to give it back and
    // clear the handle as well as leave the deck as it was.
    EXPECT_EQ(State.ChannelCD, 0u);
    EXPECT_FALSE(core->HeartbeatOn());
}

TEST_F(CDPlay, NextTrackFreesTheOldStreamWithoutAskingAgain) {
    ASSERT_TRUE(core->PlayCDTrack(0, NowPlaying{}));
    const Audio::Handle first = State.ChannelCD;
    int asked = 0;
    // Installed after the first track has started, so just the change to the second could count.
    // The comma expression adds one and then returns true.
    core->Ports.ScheduleGuard = [&] { return ++asked, true; };
    ASSERT_TRUE(core->PlayCDTrack(1, NowPlaying{}));
    EXPECT_EQ(asked, 0); // a CD track already plays: nothing else to stop
    EXPECT_NE(State.ChannelCD, first);
    EXPECT_EQ(Audio::ChannelIsActive(first), Audio::ActiveState::Stopped); // freed
    EXPECT_EQ(core->CDTrackPlaying, 1);
}

TEST_F(CDPlay, HeartbeatMovesToTheNextRowAtTheEndAndStopsAfterTheLast) {
    rows->Current = 2;
    rows->DblClick();
    // A track lasts 3 seconds, so 3400 on the clock passes its end and leaves time for the
    // heartbeat to start row 3. The second run passes the end of row 3, where no row follows and
    // the heartbeat turns itself off.
    Run(3400);
    EXPECT_EQ(rows->Started, (std::vector<int>{2, 3}));
    EXPECT_EQ(core->CDTrackPlaying, 2);
    EXPECT_EQ(State.Stream, kStreamCD);
    Run(3400);
    EXPECT_EQ(rows->Started.size(), 2u);
    EXPECT_FALSE(core->HeartbeatOn());
}

TEST_F(CDPlay, NextAndPreviousWrapOverTheCDRows) {
    rows->Current = 3;
    rows->DblClick();
    core->NextClick();
    // Next from the last row goes to 1 and not to 0, as row 0 is the title row; Previous from row
    // 1 goes back to 3.
    EXPECT_EQ(rows->Current, 1);
    EXPECT_EQ(core->CDTrackPlaying, 0);
    core->PreviousClick();
    EXPECT_EQ(rows->Current, 3);
    EXPECT_EQ(core->CDTrackPlaying, 2);
}

} // namespace

} // namespace cdplay_test

// The position bar's wheel: the step on the bar's value, the byte place it stands for, and
// the engine calls per kind of play, recorded on a fake engine; then one episode served on
// 127.0.0.1 that the real engine restarts and decodes to the place.
#include "audio/fixtures.h"
#include "audio/netserver.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/noqueue.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/seekbar.h"
#include "support/rawhttp.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wheelseek_test {

namespace {

struct StepCase {
    SeekBarValue bar;
    int delta, want;
};

TEST(SeekBar, WheelStepsByTheStepAndStaysInsideTheBar) {
    const StepCase cases[] = {
        {{500, 10, 1000}, -120, 490}, {{500, 10, 1000}, +120, 510}, {{500, 10, 1000}, 0, 500},
        {{5, 10, 1000}, -1, 0},       {{995, 10, 1000}, +1, 1000},  {{500, 0, 1000}, +1, 501},
        {{1200, 10, 1000}, -1, 990},  {{-7, 10, 1000}, +1, 10},     {{0, 10, 0}, +1, 0},
    };
    for (const StepCase &c : cases)
        EXPECT_EQ(WheelStepValue(c.bar, c.delta), c.want)
            << c.bar.Value << " step " << c.bar.Step << " of " << c.bar.Maximum << " delta " << c.delta;
}

TEST(SeekBar, ValueStandsForItsShareOfTheLength) {
    EXPECT_EQ(SeekBarBytes(510, 1000, 100000), 51000);
    EXPECT_EQ(SeekBarBytes(1000, 1000, 87500), 87500);
    EXPECT_EQ(SeekBarBytes(1, 3, 100), 33);
    EXPECT_EQ(SeekBarBytes(1, 1000, 24'000'000'000LL), 24'000'000LL); // a long episode passes 32 bits
    EXPECT_EQ(SeekBarBytes(2000, 1000, 500), 500);
    EXPECT_EQ(SeekBarBytes(-5, 1000, 500), 0);
    EXPECT_EQ(SeekBarBytes(5, 0, 500), 0);
    EXPECT_EQ(SeekBarBytes(5, 1000, 0), 0);
}

class TrackList : public SourceListPort {
public:
    int RowCount() const override { return 3; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    void DblClick() override { ++Started; }
    int Current = 1, Started = 0;
};

constexpr Audio::Handle kDeckA = 11, kDeckB = 12, kReverse = 14, kCD = 15, kURL = 20;

// The player with its engine calls, the heartbeat switch and the window's events written
// down in the order they happen.
class WheelSeek : public ::testing::Test {
protected:
    void SetUp() override {
        State.ChannelA = kDeckA;
        State.ChannelB = kDeckB;
        State.ChannelReverse = kReverse;
        State.ChannelCD = kCD;
        State.ChannelURL = kURL;
        core = std::make_unique<PlayerCore>(State, queue, library, queueData);
        core->SetHeartbeat = [this](bool on) { Calls.push_back(on ? "heartbeat on" : "heartbeat off"); };
        core->Ports.ProcessEvents = [this] {
            Calls.push_back("events");
            if (Events)
                Events();
        };
        core->Seeker.Stop = [this](Audio::Handle h) {
            Calls.push_back("stop " + std::to_string(h));
            return true;
        };
        core->Seeker.Play = [this](Audio::Handle h, bool restart) {
            Calls.push_back("play " + std::to_string(h) + (restart ? " restart" : ""));
            return true;
        };
        core->Seeker.SetPosition = [this](Audio::Handle h, int64_t position, uint32_t mode) {
            Calls.push_back((mode == Audio::PosMode::DecodeTo ? "decode to " : "position ") +
                            std::to_string(h) + " " + std::to_string(position));
            return true;
        };
        core->Seeker.Length = [this](Audio::Handle) { return EngineLength; };
    }
    // Plays `stream` with the heartbeat running, and forgets the calls that took.
    void Playing(uint8_t stream, int64_t barLength) {
        State.Stream = stream;
        State.SongLength = barLength;
        core->SetHeartbeatState(true);
        Calls.clear();
    }
    std::string Joined() const {
        std::string text;
        for (const std::string &call : Calls)
            text += (text.empty() ? "" : ", ") + call;
        return text;
    }
    int Wheel(SeekBarValue bar, int delta) {
        return core->WheelSeek(bar, delta,
                               [this](int value) { Calls.push_back("show " + std::to_string(value)); });
    }

    PlaybackState State;
    NoQueue queue;
    LibraryState library;
    QueueState queueData;
    std::unique_ptr<PlayerCore> core;
    std::vector<std::string> Calls;
    std::function<void()> Events; // what the window's pending events do
    int64_t EngineLength = 1'000'000;
};

struct KindCase {
    const char *name;
    uint8_t stream;
    int64_t barLength;
    int delta;
    const char *calls;
};

// An episode's bar counts 8 x its Content-Length (12 500 here), an archive track's 7 x; both
// stand for decoded bytes, as the heartbeat writes them, so both decode to the share of
// their own bar that the step shows.
TEST_F(WheelSeek, EachKindOfPlayGoesToTheNewPlaceOnItsOwnChannel) {
    const char *restart = "heartbeat off, show 510, stop 20, events, play 20 restart, decode to 20 ";
    const std::string podcast = restart + std::string("51000, events, heartbeat on");
    const std::string archive = restart + std::string("44625, events, heartbeat on");
    const KindCase cases[] = {
        {"deck A", kStreamDeckA, 100000, +120,
         "heartbeat off, show 510, position 11 51000, events, heartbeat on"},
        {"deck A back", kStreamDeckA, 100000, -120,
         "heartbeat off, show 490, position 11 49000, events, heartbeat on"},
        {"single file", kStreamFile, 100000, +1,
         "heartbeat off, show 510, position 11 51000, events, heartbeat on"},
        {"deck B", kStreamDeckB, 100000, +1,
         "heartbeat off, show 510, position 12 51000, events, heartbeat on"},
        {"reverse", kStreamReverse, 100000, -1,
         "heartbeat off, show 490, position 14 49000, events, heartbeat on"},
        {"CD", kStreamCD, 100000, +1, "heartbeat off, show 510, position 15 51000, events, heartbeat on"},
        {"podcast", kStreamPodcast, 8 * 12500, +1, podcast.c_str()},
        {"archive", kStreamArchive, 7 * 12500, +1, archive.c_str()},
        {"radio", kStreamRadio, 0, +1, "heartbeat off, show 510, events, heartbeat on"},
        {"podcast of unknown length", kStreamPodcast, 0, +1, "heartbeat off, show 510, events, heartbeat on"},
    };
    for (const KindCase &c : cases) {
        Playing(c.stream, c.barLength);
        EXPECT_EQ(Wheel({500, 10, 1000}, c.delta), c.delta < 0 ? 490 : 510) << c.name;
        EXPECT_EQ(Joined(), c.calls) << c.name;
    }
}

TEST_F(WheelSeek, BarEndsHoldAndTheLastPlaceStaysInsideTheChannel) {
    EngineLength = 100000;
    Playing(kStreamDeckA, 100000);
    EXPECT_EQ(Wheel({5, 10, 1000}, -120), 0);
    EXPECT_EQ(Joined(), "heartbeat off, show 0, position 11 0, events, heartbeat on");
    Calls.clear();
    EXPECT_EQ(Wheel({995, 10, 1000}, +120), 1000);
    EXPECT_EQ(Joined(), "heartbeat off, show 1000, position 11 99999, events, heartbeat on");
}

TEST_F(WheelSeek, ZeroDeltaDoesNothingAndARestingHeartbeatStaysOff) {
    Playing(kStreamPodcast, 100000);
    EXPECT_EQ(Wheel({500, 10, 1000}, 0), 500);
    EXPECT_TRUE(Calls.empty());
    // Held by a press on the bar (or nothing plays): the release, not the wheel, brings it back.
    core->SetHeartbeatState(false);
    State.Stream = kStreamDeckA;
    Calls.clear();
    Wheel({500, 10, 1000}, +1);
    EXPECT_EQ(Joined(), "heartbeat off, show 510, position 11 51000, events");
}

// The events a restart lets run may stop playback or start something else; the old
// channel then stays stopped and a stopped player gets no heartbeat back.
TEST_F(WheelSeek, StopDuringTheRestartLeavesTheStreamStoppedAndTheHeartbeatOff) {
    Playing(kStreamPodcast, 100000);
    bool first = true;
    Events = [&] {
        if (!std::exchange(first, false))
            return;
        EXPECT_EQ(Wheel({700, 10, 1000}, +1), 700) << "a second step while the first restarts is dropped";
        core->StopClick();
    };
    Wheel({500, 10, 1000}, +1);
    EXPECT_EQ(Joined(), "heartbeat off, show 510, stop 20, events, heartbeat off, events");
}

// A key on the bar seeks with the heartbeat running: an archive track stopped for its
// restart must not look ended to it.
TEST_F(WheelSeek, HeartbeatDuringTheRestartDoesNotMoveOnToTheNextTrack) {
    TrackList tracks;
    core->Sources.ArchiveTracks = &tracks;
    Playing(kStreamArchive, 100000);
    Events = [&] { core->Tick(); };
    core->SeekFraction(0.25);
    EXPECT_EQ(tracks.Started, 0);
    EXPECT_EQ(Joined(), "stop 20, events, play 20 restart, decode to 20 25000");
    EXPECT_EQ(State.Stream, kStreamArchive);
}

std::string HttpHead(int64_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

// The real engine: an episode from a local server restarts from its kept bytes and is heard
// from the place the bar shows, without a second request.
class WheelSeekOnTheEngine : public Fixture::NullDeviceTest {};

TEST_F(WheelSeekOnTheEngine, EpisodeIsHeardFromTheNewPlace) {
    const int64_t frames = 44100 * 2;
    ASSERT_TRUE(Fixture::WriteWav(Path("episode.wav"), 44100, 2, Fixture::Ramp(frames)));
    QFile file(Path("episode.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    NetFixture::ScriptServer server([&](const std::string &, const std::string &, NetFixture::Connection &c) {
        c.Send(HttpHead(wav.size()));
        c.Send(std::string(wav.constData(), size_t(wav.size())));
    });
    PlaybackState state;
    NoQueue queue;
    LibraryState library;
    QueueState queueData;
    PlayerCore core(state, queue, library, queueData);
    state.ChannelURL = Audio::StreamCreateURL(server.Url("/episode.wav"), 0, 0);
    ASSERT_NE(state.ChannelURL, 0u);
    ASSERT_TRUE(RawHttp::WaitFor(
        [&] { return Audio::StreamGetFilePosition(state.ChannelURL, Audio::FilePos::Connected) == 0; },
        3000));
    state.Stream = kStreamPodcast;
    state.SongLength = frames * 4; // the bar's estimate, here exact
    ASSERT_TRUE(Audio::ChannelPlay(state.ChannelURL, false));
    Audio::AdvanceNullClock(200);

    EXPECT_EQ(core.WheelSeek({500, 10, 1000}, +120), 510);
    const int64_t frame = frames * 510 / 1000;
    EXPECT_EQ(Audio::ChannelGetPosition(state.ChannelURL), frame * 4);
    std::vector<int16_t> out;
    Audio::AdvanceNullFrames(100, &out);
    for (int64_t i = 0; i < 100; ++i)
        ASSERT_EQ(Fixture::RampIndex(out[size_t(i * 2)], out[size_t(i * 2 + 1)]), frame + i);
    EXPECT_EQ(server.Requests().size(), 1u);
    Audio::StreamFree(state.ChannelURL);
}

} // namespace

} // namespace wheelseek_test

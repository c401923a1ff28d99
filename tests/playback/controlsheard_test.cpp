// Every control is heard within 100 ms however much the sound server holds: the null
// output holds 200 ms ahead on the manual clock, as a sound server does, and the frames it
// plays after a pause, a resume, a stop, a seek, a tempo change, a volume change or a change
// of the song's own volume or pan show the change within 100 ms of the control. The song is
// a staircase whose level names the 10 ms of the song it comes from, so that the frames
// tell what is heard; a song of another rate than the output's is played through a rate
// converter.
#include "audio/preload.h"
#include "playback/playerrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace controlsheard_test {

namespace {

constexpr int kRate = PlayerRig::kRate;
constexpr size_t kMs = kRate / 1000;
constexpr int kServerMs = 200;
constexpr int kStairBase = 300, kStairStep = 30; // the level of the 10 ms from the song's start
constexpr int kLevelRampMs = 8; // how long a volume change or a pause takes to reach its level

class ControlsHeard : public PlayerRig {
public:
    // The controls as the window's buttons and keys give them.
    void Pause() { core->PauseClick(); }
    void Stop() { core->StopClick(); }
    void SeekToSecond(int second) { core->SeekTo(int64_t(second) * kRate * 4); }
    void Tempo(int percent) { core->SetTempo(percent); }
    void PlayFor(int ms) { Play(size_t(ms) * kMs); }
    int LeftAt(size_t frame) const { return Left(frame); }
    // The playing song's own volume and pan, as a fade moves them.
    Audio::Handle Deck() const { return State.ChannelOfStream(State.Stream); }
    virtual int SongRate() const { return kRate; }

    void SetUp() override {
        Audio::SetNullServerBuffer(kServerMs);
        PlayerRig::SetUp();
        const int number = Library.SongCount++;
        const int rate = SongRate();
        Fixture::Pcm pcm(size_t(10 * rate) * 2);
        for (size_t f = 0; f < pcm.size() / 2; ++f)
            pcm[f * 2] = pcm[f * 2 + 1] = int16_t(kStairBase + kStairStep * int(f / size_t(rate / 100)));
        ASSERT_TRUE(Fixture::WriteWav(Path("stairs.wav"), rate, 2, pcm));
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(std::string("stairs.wav"));
        queue.Songs.push_back(number);
        core->PlayRowDblClick();
        Play(1000 * kMs + 37);
    }
    void TearDown() override {
        Audio::SetVolume(1.0f);
        core->SetTempo(0);
        PlayerRig::TearDown();
        Audio::SetNullServerBuffer(0);
    }
    void Play(size_t frames) { ASSERT_TRUE(Audio::AdvanceNullFrames(uint32_t(frames), &out)); }
    // Which 10 ms of the song the 5 ms from `frame` on come from, on average.
    double StairAt(size_t frame) const {
        const size_t count = 5 * kMs;
        double sum = 0;
        for (size_t f = frame; f < frame + count; ++f)
            sum += Left(f);
        return (sum / double(count) - kStairBase) / kStairStep;
    }
    bool SilentFrom(size_t frame) const {
        for (size_t f = frame; f < frame + 10 * kMs; ++f)
            if (Left(f) != 0)
                return false;
        return true;
    }
    // Milliseconds from `control` to the first frame at which `changed` holds, searched
    // over the 300 ms played after it; -1 when never.
    int HeardAfter(size_t control, const std::function<bool(size_t)> &changed) const {
        for (size_t f = control; f + 110 * kMs < Frames(); ++f)
            if (changed(f))
                return int((f - control) / kMs);
        return -1;
    }
};

struct ControlCase {
    std::string name;
    std::function<void(ControlsHeard &)> before; // played up to the control
    std::function<void(ControlsHeard &)> control;
    std::function<bool(const ControlsHeard &, size_t control, size_t frame)> changed;
    int songRate = kRate;
};

// A failing case is named by its name, not its bytes.
void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

class ControlTable : public ControlsHeard, public ::testing::WithParamInterface<ControlCase> {
public:
    int SongRate() const override { return GetParam().songRate; }
};

TEST_P(ControlTable, ChangeIsInTheFramesWithinOneHundredMilliseconds) {
    const ControlCase &c = GetParam();
    if (c.before)
        c.before(*this);
    const size_t control = Frames();
    c.control(*this);
    Play(400 * kMs);
    const int heard = HeardAfter(control, [&](size_t f) { return c.changed(*this, control, f); });
    EXPECT_GE(heard, 0) << c.name << " never heard";
    EXPECT_LE(heard, 100) << c.name << " heard after " << heard << " ms";
}

// The time caption and the meters follow the frames heard, not those the server holds.
TEST_F(ControlsHeard, PositionAndLevelAreThoseOfTheFramesHeard) {
    const Audio::Handle deck = State.ChannelOfStream(State.Stream);
    const double heardStair = StairAt(Frames() - 5 * kMs);
    const double positionStair = double(Audio::ChannelGetPosition(deck) / 4) / double(10 * kMs);
    EXPECT_NEAR(positionStair, heardStair, 1.5);
    const int level = int(Audio::ChannelGetLevel(deck) & 0xFFFF);
    EXPECT_NEAR(level, Left(Frames() - 1), 2 * kStairStep);
}

// The controls that change the level fade, in the frames filled again too: no step larger
// than the staircase's own plus one frame of a ramp (a ramp passing a stair edge).
TEST_F(ControlsHeard, LevelControlsRampWhereTheyAreFilledAgain) {
    const std::vector<std::function<void()>> controls = {
        [&] { Pause(); }, [&] { Pause(); }, [] { Audio::SetVolume(0.2f); }, [] { Audio::SetVolume(1.0f); },
        [&] { Audio::ChannelSetAttribute(Deck(), Audio::Attribute::Volume, 0.2f); },
        [&] { Audio::ChannelSlideAttribute(Deck(), Audio::Attribute::Volume, 1.0f, 200); }, [&] { Stop(); }};
    const size_t from = Frames();
    for (const auto &control : controls) {
        control();
        Play(300 * kMs + 11);
    }
    // A ramp moves the volume by a full swing in kLevelRampMs, so a frame of it changes the
    // level by at most the song's level over that many frames; where it passes a stair edge
    // the two add up. The song's highest stair is played last, at full volume, before the stop.
    int highest = 0, largest = 0;
    size_t at = from;
    for (size_t f = from; f < Frames(); ++f)
        highest = std::max(highest, std::abs(Left(f)));
    for (size_t f = from + 1; f < Frames(); ++f)
        if (std::abs(Left(f) - Left(f - 1)) > largest) {
            largest = std::abs(Left(f) - Left(f - 1));
            at = f;
        }
    const int rampSlope = int(std::ceil(double(highest) / double(kLevelRampMs * kMs)));
    EXPECT_LE(largest, kStairStep + rampSlope + 1) << "at frame " << at << ", highest level " << highest;
}

// The song's own level: set, sliding (as a fade-out does), its pan.
std::vector<ControlCase> SongLevelCases(const std::string &suffix, int songRate) {
    return {ControlCase{"stream_volume" + suffix, nullptr,
                        [](ControlsHeard &t) { Audio::ChannelSetAttribute(t.Deck(), Audio::Attribute::Volume, 0.2f); },
                        [](const ControlsHeard &t, size_t control, size_t f) {
                            return t.LeftAt(f) < t.LeftAt(control - 1) * 3 / 10;
                        },
                        songRate},
            ControlCase{"stream_slide" + suffix, nullptr,
                        [](ControlsHeard &t) {
                            Audio::ChannelSlideAttribute(t.Deck(), Audio::Attribute::Volume, 0.0f, 100);
                        },
                        [](const ControlsHeard &t, size_t control, size_t f) {
                            return t.LeftAt(f) < t.LeftAt(control - 1) / 2;
                        },
                        songRate},
            ControlCase{"stream_pan" + suffix, nullptr,
                        [](ControlsHeard &t) { Audio::ChannelSetAttribute(t.Deck(), Audio::Attribute::Pan, 1.0f); },
                        [](const ControlsHeard &t, size_t control, size_t f) {
                            return t.LeftAt(f) < t.LeftAt(control - 1) * 3 / 10;
                        },
                        songRate}};
}

std::vector<ControlCase> ControlCases() {
    std::vector<ControlCase> cases = {
        ControlCase{"pause", nullptr, [](ControlsHeard &t) { t.Pause(); },
                    [](const ControlsHeard &t, size_t, size_t f) { return t.SilentFrom(f); }},
        ControlCase{"resume",
                    [](ControlsHeard &t) {
                        t.Pause();
                        t.PlayFor(500);
                    },
                    [](ControlsHeard &t) { t.Pause(); },
                    [](const ControlsHeard &t, size_t, size_t f) { return t.LeftAt(f) != 0; }},
        ControlCase{"stop", nullptr, [](ControlsHeard &t) { t.Stop(); },
                    [](const ControlsHeard &t, size_t, size_t f) { return t.SilentFrom(f); }},
        ControlCase{"seek", nullptr, [](ControlsHeard &t) { t.SeekToSecond(8); },
                    [](const ControlsHeard &t, size_t, size_t f) { return t.StairAt(f) > 795; }},
        // Twice the tempo: 100 ms of sound come from about 200 ms of the song.
        ControlCase{"tempo", nullptr, [](ControlsHeard &t) { t.Tempo(100); },
                    [](const ControlsHeard &t, size_t, size_t f) {
                        return t.StairAt(f + 100 * kMs) - t.StairAt(f) > 15;
                    }},
        // The wheel over the tempo label gives many steps while the sound plays: the frames
        // filled again for one step are taken up again as soon by the next.
        ControlCase{"tempo_steps",
                    [](ControlsHeard &t) {
                        for (int percent = 10; percent <= 40; percent += 10) {
                            t.Tempo(percent);
                            t.PlayFor(30);
                        }
                    },
                    [](ControlsHeard &t) { t.Tempo(100); },
                    [](const ControlsHeard &t, size_t, size_t f) {
                        return t.StairAt(f + 100 * kMs) - t.StairAt(f) > 18;
                    }},
        // The wheel still turning: a step every 15 ms of sound, each taking up the frames
        // the one before filled again. The song runs ahead while it turns, not once it stops.
        ControlCase{"tempo_wheel_turning", nullptr,
                    [](ControlsHeard &t) {
                        for (int percent = 10; percent <= 100; percent += 10) {
                            t.Tempo(percent);
                            t.PlayFor(15);
                        }
                    },
                    [](const ControlsHeard &t, size_t, size_t f) {
                        return t.StairAt(f + 50 * kMs) - t.StairAt(f) > 6.5;
                    }},
        ControlCase{"volume", nullptr, [](ControlsHeard &) { Audio::SetVolume(0.2f); },
                    [](const ControlsHeard &t, size_t control, size_t f) {
                        return t.LeftAt(f) < t.LeftAt(control - 1) * 3 / 10;
                    }}};
    // A song of 48 kHz reaches the output of 44.1 kHz through a rate converter.
    for (const auto &[suffix, rate] : {std::pair<std::string, int>{"", kRate}, {"_48k", 48000}}) {
        const std::vector<ControlCase> songLevel = SongLevelCases(suffix, rate);
        cases.insert(cases.end(), songLevel.begin(), songLevel.end());
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlTable, ::testing::ValuesIn(ControlCases()),
                         [](const ::testing::TestParamInfo<ControlCase> &info) { return info.param.name; });

} // namespace

} // namespace controlsheard_test

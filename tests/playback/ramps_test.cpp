// Pause, resume, stop and a change of the master or the stream's volume are heard without a click: the sound
// fades to its new level within 10 ms instead of stepping in the middle of a wave, and the
// control still takes effect at once. A 440 Hz tone played from the queue through the
// heartbeat, rendered on the null output's manual clock; a step shows as a difference
// between neighbouring samples larger than the tone's own.
#include "audio/preload.h"
#include "playback/playerrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ramps_test {

namespace {

constexpr int kRate = PlayerRig::kRate;
constexpr double kAmplitude = 0.5;

class Ramps : public PlayerRig {
protected:
    virtual int SongRate() const { return kRate; }
    void SetUp() override {
        PlayerRig::SetUp();
        const int number = Library.SongCount++;
        const QString name = "tone.wav";
        const int rate = SongRate();
        ASSERT_TRUE(Fixture::WriteWav(Path(name), rate, 2, Fixture::Sine(rate, 2, 3.0, 440, kAmplitude)));
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(name.toStdString());
        queue.Songs.push_back(number);
    }
    void TearDown() override {
        Audio::SetVolume(1.0f);
        PlayerRig::TearDown();
    }
    // Plays on for `frames` frames, an odd count so that a control falls inside a wave.
    void Play(uint32_t frames) { ASSERT_TRUE(Audio::AdvanceNullFrames(frames, &out)); }
    int PeakOf(size_t from, size_t frames) const { return Fixture::Peak(out.data() + from * 2, frames * 2); }
    // The largest difference between neighbouring left samples.
    int LargestStep(size_t from = 1) const {
        int most = 0;
        for (size_t f = std::max<size_t>(from, 1); f < Frames(); ++f)
            most = std::max(most, std::abs(Left(f) - Left(f - 1)));
        return most;
    }
};

TEST_F(Ramps, PauseResumeAndVolumeFadeWithinTenMilliseconds) {
    const int full = int(32767 * kAmplitude);
    const int toneStep = int(std::ceil(full * 2 * M_PI * 440 / kRate));
    const size_t tenMs = kRate / 100, cycle = kRate / 440 + 1;
    core->PlayRowDblClick();
    Play(22075); // the pause falls near the top of a wave
    core->PauseClick();
    const size_t paused = Frames();
    Play(8821);
    EXPECT_EQ(PeakOf(paused + tenMs, Frames() - paused - tenMs), 0) << "silent 10 ms after the pause";
    core->PauseClick();
    const size_t resumed = Frames();
    Play(8821);
    EXPECT_GE(PeakOf(resumed + tenMs, cycle), full * 98 / 100) << "at full level 10 ms after the resume";
    Audio::SetVolume(0.2f);
    const size_t lowered = Frames();
    Play(8821);
    EXPECT_NEAR(PeakOf(lowered + tenMs, cycle), full / 5, full / 50) << "at the new volume after 10 ms";
    Audio::SetVolume(1.0f);
    Play(8821);
    EXPECT_LE(LargestStep(), toneStep + full / 40) << "the tone's own step is " << toneStep;
}

// The controls that end or lower the played deck's sound, on each way to the output: they
// ramp instead of stepping and are complete within 10 ms. The deck's own volume (the
// attribute the fades slide) set at once; the stop button; a double-click on another queue
// row, which stops the deck (no fade on manual selection) and starts a silent song at once.
// The reverse button stops the deck too, but the tone turns there without a step or a fade.
enum class Control { StreamVolume, StopButton, NewSongByDoubleClick, ReverseTurn };

struct RampCase {
    std::string name;
    Control control;
    int songRate;     // a 48 kHz song reaches the 44.1 kHz output through a rate converter
    uint32_t heldMs;  // the output holds this much ahead and takes it back, as a sound server does
};

void PrintTo(const RampCase &c, std::ostream *os) { *os << c.name; }

class RampTable : public Ramps, public ::testing::WithParamInterface<RampCase> {
protected:
    int SongRate() const override { return GetParam().songRate; }
    void SetUp() override {
        Audio::SetNullServerBuffer(GetParam().heldMs);
        Ramps::SetUp();
        settings.FadeOnManual = false;
        const int number = Library.SongCount++;
        ASSERT_TRUE(Fixture::WriteWav(Path("silence.wav"), SongRate(), 2, Fixture::Pcm(size_t(SongRate()) * 2)));
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(std::string("silence.wav"));
        queue.Songs.push_back(number);
    }
    void TearDown() override {
        Ramps::TearDown();
        Audio::SetNullServerBuffer(0);
    }
};

TEST_P(RampTable, EndsOrLowersThroughARampWithinTenMilliseconds) {
    const int full = int(32767 * kAmplitude);
    const int toneStep = int(std::ceil(full * 2 * M_PI * 440 / kRate));
    const size_t tenMs = kRate / 100, cycle = kRate / 440 + 1;
    core->PlayRowDblClick();
    Play(22075);
    const size_t control = Frames();
    const Audio::Handle deck = State.PlayingChannel();
    switch (GetParam().control) {
    case Control::StreamVolume:
        ASSERT_TRUE(Audio::ChannelSetAttribute(deck, Audio::Attribute::Volume, 0.2f));
        break;
    case Control::StopButton:
        core->StopClick();
        break;
    case Control::NewSongByDoubleClick:
        queue.Current = 2;
        core->PlayRowDblClick();
        ASSERT_EQ(started.size(), 2u);
        break;
    case Control::ReverseTurn:
        core->ReverseClick();
        ASSERT_EQ(State.Stream, kStreamReverse);
        break;
    }
    Play(8821);
    EXPECT_GE(PeakOf(control - cycle, cycle), full * 98 / 100) << "at full level before the control";
    if (GetParam().control == Control::StreamVolume)
        EXPECT_NEAR(PeakOf(control + tenMs, cycle), full / 5, full / 50) << "at the new volume after 10 ms";
    else if (GetParam().control == Control::ReverseTurn)
        EXPECT_GE(PeakOf(control, Frames() - control), full * 98 / 100) << "at full level after the turn";
    else
        EXPECT_EQ(PeakOf(control + tenMs, Frames() - control - tenMs), 0) << "silent 10 ms after the control";
    EXPECT_LE(LargestStep(), toneStep + full / 40) << "the tone's own step is " << toneStep;
}

std::vector<RampCase> RampCases() {
    std::vector<RampCase> cases;
    for (const auto &[control, name] : {std::pair<Control, std::string>{Control::StreamVolume, "stream_volume"},
                                        {Control::StopButton, "stop_button"},
                                        {Control::NewSongByDoubleClick, "new_song_by_double_click"},
                                        {Control::ReverseTurn, "reverse_turn"}})
        for (const int rate : {kRate, 48000})
            for (const uint32_t heldMs : {0u, 200u})
                cases.push_back(RampCase{name + (rate == kRate ? "" : "_48k") + (heldMs ? "_held" : ""), control,
                                         rate, heldMs});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Controls, RampTable, ::testing::ValuesIn(RampCases()),
                         [](const ::testing::TestParamInfo<RampCase> &info) { return info.param.name; });

} // namespace

} // namespace ramps_test

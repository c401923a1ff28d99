// Pause, resume, stop and a change of the master or the stream's volume are heard without a click: the sound
// fades to its new level within 10 ms instead of stepping in the middle of a wave, and the
// control still takes effect at once. A 440 Hz tone played from the queue through the
// heartbeat, rendered on the null output's manual clock; a step shows as a difference
// between neighbouring samples larger than the tone's own.
#include "playback/playerrig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ramps_test {

namespace {

constexpr int kRate = PlayerRig::kRate;
constexpr double kAmplitude = 0.5;

class Ramps : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        const int number = Library.SongCount++;
        const QString name = "tone.wav";
        ASSERT_TRUE(Fixture::WriteWav(Path(name), kRate, 2, Fixture::Sine(kRate, 2, 3.0, 440, kAmplitude)));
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

// The played deck's own volume (the attribute the fades slide) set at once, and the stop
// button: both ramp instead of stepping, and are complete within 10 ms.
TEST_F(Ramps, StopAndStreamVolumeFadeWithinTenMilliseconds) {
    const int full = int(32767 * kAmplitude);
    const int toneStep = int(std::ceil(full * 2 * M_PI * 440 / kRate));
    const size_t tenMs = kRate / 100, cycle = kRate / 440 + 1;
    core->PlayRowDblClick();
    Play(22075);
    const Audio::Handle deck = State.Stream == kStreamDeckA ? State.ChannelA : State.ChannelB;
    ASSERT_TRUE(Audio::ChannelSetAttribute(deck, Audio::Attribute::Volume, 0.2f));
    const size_t lowered = Frames();
    Play(8821);
    EXPECT_NEAR(PeakOf(lowered + tenMs, cycle), full / 5, full / 50) << "at the new volume after 10 ms";
    ASSERT_TRUE(Audio::ChannelSetAttribute(deck, Audio::Attribute::Volume, 1.0f));
    Play(8821);
    const size_t before = Frames();
    core->StopClick();
    const size_t stopped = Frames();
    Play(8821);
    EXPECT_GE(PeakOf(before - cycle, cycle), full * 98 / 100) << "at full level before the stop";
    EXPECT_EQ(PeakOf(stopped + tenMs, Frames() - stopped - tenMs), 0) << "silent 10 ms after the stop";
    EXPECT_LE(LargestStep(), toneStep + full / 40) << "the tone's own step is " << toneStep;
}

} // namespace

} // namespace ramps_test

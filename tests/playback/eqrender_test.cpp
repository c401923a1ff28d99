// What the effect chain does to the sound: a channel given its effects by the chain plays
// on the null output with the manual clock, and the rendered frames are measured.
#include "audio/fixtures.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/eqchain.h"
#include "playback/playbackstate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eqrender_test {

namespace {

struct RenderCase {
    const char *name;
    // The 22050 Hz row sets band 9, centred on 16384 Hz and so above half the file's rate, 11025
    // Hz. The 1000 Hz tone must still come out unchanged.
    int rate;
    double sineHz;
    int band; // 0..9, -1 for none
    int gainDb;
    int preamp;
    int balance;
    double expectLeft, expectRight; // RMS ratio to the input
    double tolerance;
};

// The chain is built here without a recorder, so its effects go to the real audio engine and are
// judged by the rendered samples alone.
class Rendered : public Fixture::NullDeviceTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        SetBuiltInOptionValues(QString());
        // With no song playing, no song's own equalizer can take the place of the settings under
        // test.
        QueueData.songplaying = -1;
        Library.SongCount = 0;
        State.Stream = kStreamDeckA;
    }
    void TearDown() override {
        State.Stream = 0;
        State.ChannelA = 0;
        Library.Songs.clear();
        Library.SongCount = 0;
        QueueData.songplaying = -1;
        NullDeviceTest::TearDown();
    }
    // RMS of one side over the last half of the output, relative to a full-scale sine.
    static double SideRms(const std::vector<int16_t> &out, int side) {
        // The first half is left out so that the filters' settling does not count.
        size_t half = out.size() / 2;
        // Samples alternate left and right, so the start must be even for `side` to pick the right
        // one: 10 samples give 5, rounded down to 4, a left sample.
        half -= half % 2;
        // A sine's RMS is its amplitude divided by the square root of 2. Multiplying that back
        // gives the amplitude itself, 0.2 for an unchanged tone.
        return Fixture::Rms(out.data() + half + side, out.size() - half - side, 2) * std::sqrt(2.0);
    }
    PlaybackState State;
    LibraryState Library;
    QueueState QueueData;
};

TEST_P(Rendered, ChainShapesTheHeardSine) {
    const RenderCase &c = GetParam();
    // Low enough that the strongest boost measured here, 3.98 times, peaks near 0.8 and does not
    // clip.
    constexpr double kAmplitude = 0.2;
    State.ChannelA = Audio::StreamCreateFile(
        Wav("sine.wav", c.rate, 2, Fixture::Sine(c.rate, 2, 1.0, c.sineHz, kAmplitude)), 0);
    ASSERT_NE(State.ChannelA, 0u);
    EqChain chain{State};
    chain.Library = &Library;
    chain.QueueData = &QueueData;
    chain.On = true;
    // -1 must not reach the index, where the cast would turn it into a huge number. Skipping it
    // leaves the bands flat.
    if (c.band >= 0)
        chain.Bands[size_t(c.band)] = c.gainDb;
    chain.Preamp = c.preamp;
    chain.Balance = c.balance;
    // The effects go on before playback starts, so the first rendered frame already passes through
    // them.
    chain.CheckAllFX(State.ChannelA);
    // Rows that expect a ratio of 1.0 would also pass with no effects at all, so both handles are
    // checked first.
    ASSERT_NE(State.PreampFX, 0u);
    ASSERT_NE(State.EQFX, 0u);
    ASSERT_TRUE(Audio::ChannelPlay(State.ChannelA, false));
    std::vector<int16_t> out;
    ASSERT_TRUE(Audio::AdvanceNullClock(600, &out));
    EXPECT_NEAR(SideRms(out, 0) / kAmplitude, c.expectLeft, c.tolerance);
    EXPECT_NEAR(SideRms(out, 1) / kAmplitude, c.expectRight, c.tolerance);
}

// +12 dB is a factor 3.98; half a dB either way is about 0.23.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rendered,
    ::testing::Values(RenderCase{"Band6Plus12At1024Hz", 44100, 1024, 5, 12, 100, 0, 3.98, 3.98, 0.23},
                      RenderCase{"Band6Plus12At64HzIsFlat", 44100, 64, 5, 12, 100, 0, 1.0, 1.0, 0.12},
                      RenderCase{"PreampZeroSilences", 44100, 1024, -1, 0, 0, 0, 0.0, 0.0, 0.001},
                      RenderCase{"PreampDoubleDoubles", 44100, 1024, -1, 0, 200, 0, 2.0, 2.0, 0.01},
                      RenderCase{"BalanceLeftSilencesRight", 44100, 1024, -1, 0, 100, -10, 1.0, 0.0, 0.001},
                      RenderCase{"BalanceRightSilencesLeft", 44100, 1024, -1, 0, 100, 10, 0.0, 1.0, 0.001},
                      RenderCase{"Band10On22kHzFileStaysSane", 22050, 1000, 9, 15, 100, 0, 1.0, 1.0, 0.03}),
    [](const auto &info) { return info.param.name; });

// This runs as a plain TEST_F on a parameterized fixture, so GetParam must not be called in it.
TEST_F(Rendered, FlatBandsAndUnityPreampLeaveTheFramesAsTheyAre) {
    const Fixture::Pcm ramp = Fixture::Ramp(44100);
    State.ChannelA = Audio::StreamCreateFile(Wav("ramp.wav", 44100, 2, ramp), 0);
    ASSERT_NE(State.ChannelA, 0u);
    EqChain chain{State};
    chain.Library = &Library;
    chain.QueueData = &QueueData;
    chain.On = true;
    chain.CheckAllFX(State.ChannelA);
    ASSERT_NE(State.EQFX, 0u);
    ASSERT_TRUE(Audio::ChannelPlay(State.ChannelA, false));
    std::vector<int16_t> out;
    // 1000 ms at 44100 Hz is 44100 frames, the length of the ramp, so the comparison covers length
    // as well as every sample.
    ASSERT_TRUE(Audio::AdvanceNullClock(1000, &out));
    EXPECT_TRUE(out == ramp);
}

TEST_F(Rendered, SongsOwnEqualizerWithoutAPreampIsHeardWithItsBands) {
    constexpr double kAmplitude = 0.2;
    State.ChannelA =
        Audio::StreamCreateFile(Wav("own.wav", 44100, 2, Fixture::Sine(44100, 2, 1.0, 1024, kAmplitude)), 0);
    ASSERT_NE(State.ChannelA, 0u);
    Library.Songs.assign(2, TSong{});
    Library.SongCount = 1;
    // Undoes the -1 from SetUp, so that the chain finds a playing song.
    QueueData.songplaying = 0;
    Library.Songs[0].CustomEQ = true;
    // Band 5 is centred on 1024 Hz, the tone's frequency, so it gets the full 12 dB: 10^(12/20) is
    // about 3.98. Were the pre-amp of 0 taken literally, the result would be silence.
    Library.Songs[0].EQBands[5] = 12;
    Library.Songs[0].PreVolume = 0; // never set for this song
    EqChain chain{State};          // switched off: the song's own settings apply regardless
    chain.Library = &Library;
    chain.QueueData = &QueueData;
    chain.CheckAllFX(State.ChannelA);
    ASSERT_TRUE(Audio::ChannelPlay(State.ChannelA, false));
    std::vector<int16_t> out;
    ASSERT_TRUE(Audio::AdvanceNullClock(600, &out));
    EXPECT_NEAR(SideRms(out, 0) / kAmplitude, 3.98, 0.23);
}

} // namespace

} // namespace eqrender_test

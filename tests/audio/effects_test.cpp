// What is heard: levels, the spectrum, the equalizer, pre-amp, pan, echo, reverb and
// flanger, and the order of the effect chain.
#include "fixtures.h"

#include "audio/dsp/simpleeffects.h"

#include <array>

namespace effects_test {

using namespace Audio;
using namespace Fixture;

// Plays generated PCM on the null output and moves its clock by hand. A test starts a channel with
// PlayPcm, sets effects or attributes, and calls Advance, which returns the mixed samples for that
// stretch of time. Results can so be compared sample by sample without waiting in real time.
class Heard : public NullDeviceTest {
protected:
    // The counter gives each call its own file name, f1.wav, f2.wav and so on, so a second channel
    // does not overwrite the file the first is still playing.
    Handle PlayPcm(int channels, const Pcm &pcm, int rate = 44100) {
        Handle h = StreamCreateFile(Wav(QString("f%1.wav").arg(++files), rate, channels, pcm), 0);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(ChannelPlay(h, false));
        return h;
    }
    // The samples come back as interleaved stereo, left at even and right at odd indexes: 10 ms at
    // 44100 Hz is 441 frames or 882 values.
    static std::vector<int16_t> Advance(uint32_t ms) {
        std::vector<int16_t> out;
        EXPECT_TRUE(AdvanceNullClock(ms, &out));
        return out;
    }
    // RMS of one side over the last half of the output, relative to a full-scale sine.
    static double SideRms(const std::vector<int16_t> &out, int side) {
        // The first half is left out so that a filter has settled. The start is made even to fall
        // on a left sample; side then selects 0 for left or 1 for right, with a step of 2. The
        // factor turns RMS into sine amplitude: 0.1414 becomes 0.2.
        size_t half = out.size() / 2;
        half -= half % 2;
        return Rms(out.data() + half + side, out.size() - half - side, 2) * std::sqrt(2.0);
    }
    int files = 0;
};

struct LevelCase {
    const char *name;
    int channels;
    double amplitude;
    bool leftOnly;
    // Expected peaks on a scale where full level is 32767: an amplitude of 0.7 gives 22937. A mono
    // file must show the same level on both sides.
    uint32_t left, right;
};
class Levels : public Heard, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Levels, PackLeftLowAndRightHigh) {
    const LevelCase &c = GetParam();
    // 441 Hz repeats every 100 samples at 44100 Hz, so each period is sampled at the same points
    // and the measured peak does not wander.
    Handle h = PlayPcm(c.channels, Sine(44100, c.channels, 1.0, 441, c.amplitude, c.leftOnly));
    Advance(100);
    uint32_t level = ChannelGetLevel(h);
    EXPECT_NEAR(level & 0xFFFF, c.left, 40);
    EXPECT_NEAR(level >> 16, c.right, 40);
    EXPECT_EQ(ChannelGetLevel(h), level); // reading consumes nothing
}

INSTANTIATE_TEST_SUITE_P(Signals, Levels,
                         ::testing::Values(LevelCase{"FullScale", 2, 1.0, false, 32767, 32767},
                                           LevelCase{"Minus6dB", 2, 0.5, false, 16384, 16384},
                                           LevelCase{"LeftOnly", 2, 1.0, true, 32767, 0},
                                           LevelCase{"Mono", 1, 0.7, false, 22937, 22937}),
                         [](const auto &info) { return info.param.name; });

// A stopped channel, a freed one and handle 0 give the same value, so a caller needs one check for
// all three.
TEST_F(Heard, LevelsOfStoppedOrFreedChannelsAreTheErrorValue) {
    Handle h = PlayPcm(2, Sine(44100, 2, 1.0, 441));
    Advance(50);
    ASSERT_TRUE(ChannelStop(h));
    EXPECT_EQ(ChannelGetLevel(h), kLevelError);
    ASSERT_TRUE(StreamFree(h));
    EXPECT_EQ(ChannelGetLevel(h), kLevelError);
    EXPECT_EQ(ChannelGetLevel(0), kLevelError);
}

TEST_F(Heard, SpectrumPeaksAtTheSineBinAndIsZeroForSilence) {
    const int bin = 20; // 20 x 44100 / 256 Hz, a bin centre
    // The sine is at 3445.3 Hz. On a bin centre its energy stays close to that bin, which is why
    // the bins further off can be held to almost nothing.
    Handle h = PlayPcm(2, Sine(44100, 2, 1.0, bin * 44100.0 / 256));
    Advance(100);
    std::array<float, 128> fft{}, again{};
    // The return value is in bytes: 128 floats of 4 bytes. The second call must give the same
    // spectrum, as reading it does not use up samples.
    ASSERT_EQ(ChannelGetData(h, fft.data(), DataFlag::Fft256), 512);
    ASSERT_EQ(ChannelGetData(h, again.data(), DataFlag::Fft256), 512);
    EXPECT_EQ(fft, again);
    EXPECT_EQ(std::max_element(fft.begin(), fft.end()) - fft.begin(), bin);
    EXPECT_NEAR(fft[bin], 0.5, 0.02);
    // At the lower end of the tolerance above, 0.48 x 128 still rounds to 61.
    EXPECT_GE(std::lround(fft[bin] * 128), 60);
    EXPECT_LT(fft[bin + 10], 1e-3);
    EXPECT_LT(fft[2], 1e-3);

    // The loud channel is still playing here, so zeros show that the spectrum belongs to the one
    // channel and not to the mix.
    Handle quiet = PlayPcm(2, Pcm(44100 * 2, 0));
    Advance(100);
    ASSERT_EQ(ChannelGetData(quiet, fft.data(), DataFlag::Fft256), 512);
    EXPECT_TRUE(std::all_of(fft.begin(), fft.end(), [](float v) { return v == 0.0f; }));
}

// Peaking EQ: gain of a sine at and away from a band's centre.
struct EqCase {
    const char *name;
    int band;
    float gainDb;
    double sineHz;
    // Output amplitude over input amplitude, 10^(dB/20): +12 dB gives 3.98 and -15 dB gives 0.178.
    double expectRatio;
    double tolerance;
};
class Equalizer : public Heard, public ::testing::WithParamInterface<EqCase> {};

TEST_P(Equalizer, ScalesASineByTheBandGain) {
    const EqCase &c = GetParam();
    // An amplitude of 0.2 leaves headroom: at +12 dB it reaches about 0.8 and does not clip, which
    // would spoil the ratio.
    Handle h = PlayPcm(2, Sine(44100, 2, 1.0, c.sineHz, 0.2));
    Handle fx = ChannelSetFX(h, FxType::PeakEq, 1);
    ASSERT_NE(fx, 0u);
    // All ten bands are set, with centres that double from 32 Hz: band 5 is at 1024 Hz and band 9
    // at 16384 Hz. The bands not under test get 0 dB and must add nothing.
    for (int band = 0; band < 10; ++band) {
        PeakEqParams p;
        p.Band = band;
        p.Center = 32.0f * static_cast<float>(1 << band);
        p.Gain = band == c.band ? c.gainDb : 0.0f;
        ASSERT_TRUE(FXSetParameters(fx, p));
    }
    auto out = Advance(600);
    EXPECT_NEAR(SideRms(out, 0) / 0.2, c.expectRatio, c.tolerance);
    EXPECT_NEAR(SideRms(out, 1) / 0.2, c.expectRatio, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Bands, Equalizer,
                         ::testing::Values(EqCase{"Plus12AtCentre", 5, 12, 1024, 3.98, 0.08},
                                           EqCase{"Minus15AtCentre", 5, -15, 1024, 0.178, 0.01},
                                           EqCase{"Plus12FarAway", 5, 12, 64, 1.0, 0.12},
                                           EqCase{"AllFlat", 5, 0, 1024, 1.0, 0.001}),
                         [](const auto &info) { return info.param.name; });

TEST_F(Heard, FlatEqualizerLeavesTheSamplesAsTheyAre) {
    Pcm ramp = Ramp(44100);
    Handle h = PlayPcm(2, ramp);
    Handle fx = ChannelSetFX(h, FxType::PeakEq, 1);
    for (int band = 0; band < 10; ++band)
        ASSERT_TRUE(FXSetParameters(fx, PeakEqParams{band, 1.0f, 0, 32.0f * (1 << band), 0, -1}));
    // 1000 ms is 44100 frames, just the length of the ramp, so the two are compared whole and bit
    // for bit. A filter at 0 dB that rounds differently would fail.
    EXPECT_TRUE(Advance(1000) == ramp);
}

TEST_F(Heard, SettingABandAgainUpdatesIt) {
    Handle h = PlayPcm(2, Sine(44100, 2, 1.0, 1024, 0.2));
    Handle fx = ChannelSetFX(h, FxType::PeakEq, 1);
    ASSERT_TRUE(FXSetParameters(fx, PeakEqParams{3, 1.0f, 0, 1024, 12, -1}));
    // The band number is what identifies a band, so this call replaces the 12 dB set above. Were
    // both kept, the gains would add up to 18 dB.
    ASSERT_TRUE(FXSetParameters(fx, PeakEqParams{3, 1.0f, 0, 1024, 6, -1}));
    PeakEqParams read;
    // Band is an input here: it selects which band's values FXGetParameters fills in.
    read.Band = 3;
    ASSERT_TRUE(FXGetParameters(fx, &read));
    EXPECT_EQ(read.Gain, 6.0f);
    auto out = Advance(600);
    EXPECT_NEAR(SideRms(out, 0) / 0.2, 1.995, 0.05); // +6 dB once, not +18 dB
}

TEST_F(Heard, BandAboveNyquistIsSkippedNotAnError) {
    Handle h = PlayPcm(2, Sine(22050, 2, 1.0, 1000, 0.2), 22050);
    Handle fx = ChannelSetFX(h, FxType::PeakEq, 1);
    // At 22050 Hz nothing above 11025 Hz can exist, so a band at 16384 Hz has no usable filter.
    // The call still succeeds and the 1000 Hz sine keeps its level, so a caller can set the same
    // ten bands at any rate.
    EXPECT_TRUE(FXSetParameters(fx, PeakEqParams{9, 1.0f, 0, 16384, 15, -1}));
    auto out = Advance(600);
    EXPECT_NEAR(SideRms(out, 0) / 0.2, 1.0, 0.02);
}

TEST_F(Heard, PreampDoublesAndSaturatesOrSilences) {
    Handle h = PlayPcm(2, Pcm(44100 * 2, 20000));
    Handle fx = ChannelSetFX(h, FxType::Volume, 1);
    ASSERT_TRUE(FXSetParameters(fx, VolumeFxParams{-1, 2.0f}));
    // 20000 x 2 = 40000 is beyond 16 bits and must stop at 32767 instead of wrapping to a negative
    // value. Index 50 is the left sample of frame 25.
    EXPECT_EQ(Advance(10)[50], 32767);
    VolumeFxParams read;
    ASSERT_TRUE(FXGetParameters(fx, &read));
    // Changes the volume in the parameters read back and leaves the rest as it was; a new setting
    // must be heard by frame 25 of the next stretch.
    read.Volume = 0.5f;
    ASSERT_TRUE(FXSetParameters(fx, read));
    EXPECT_EQ(Advance(10)[50], 10000);
    ASSERT_TRUE(FXSetParameters(fx, VolumeFxParams{-1, 0.0f}));
    EXPECT_EQ(Advance(10)[50], 0);
}

TEST_F(Heard, PanLeftSilencesTheRightSide) {
    Handle h = PlayPcm(2, Pcm(44100 * 2, 10000));
    EXPECT_EQ(Advance(10)[51], 10000);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Pan, -1.0f));
    auto out = Advance(30);
    EXPECT_EQ(out[50], 10000);
    // Odd indexes are the right side. The level read below has to show the pan as well, in its
    // upper half.
    EXPECT_EQ(out[51], 0);
    EXPECT_EQ(ChannelGetLevel(h) >> 16, 0u);
}

TEST_F(Heard, EchoRepeatsAnImpulseAtTheDelay) {
    Pcm impulse(44100 * 2, 0);
    // One frame of sound in silence makes each repeat visible at its exact place.
    impulse[0] = impulse[1] = 16000;
    Handle h = PlayPcm(2, impulse);
    Handle fx = ChannelSetFX(h, FxType::Echo, 1);
    // The delay counts frames. The first repeat is 16000 x 0.5 = 8000 at frame 6000, the second is
    // that times kRepeat at frame 12000, and frame 3000 between them stays silent.
    ASSERT_TRUE(FXSetParameters(fx, EchoParams{0.5f, 6000}));
    auto out = Advance(500);
    EXPECT_EQ(out[0], 16000);
    EXPECT_EQ(out[6000 * 2], 8000);
    EXPECT_EQ(out[12000 * 2], static_cast<int16_t>(std::lround(16000 * 0.5 * EchoFx::kRepeat)));
    EXPECT_EQ(out[3000 * 2], 0);
    // Removed: dry at once.
    ASSERT_TRUE(ChannelRemoveFX(h, fx));
    // Removing the effect ends its handle, so setting parameters through it fails.
    EXPECT_FALSE(FXSetParameters(fx, EchoParams{}));
}

TEST_F(Heard, ZeroLevelEffectsLeaveTheInputAlone) {
    Pcm ramp = Ramp(44100);
    Handle h = PlayPcm(2, ramp);
    // At level 0 the three effects in a row must pass the samples bit for bit, though each has a
    // delay or sweep configured.
    ASSERT_TRUE(FXSetParameters(ChannelSetFX(h, FxType::Echo, 1), EchoParams{0.0f, 6000}));
    ASSERT_TRUE(FXSetParameters(ChannelSetFX(h, FxType::Reverb, 1), ReverbParams{0.0f, 3000}));
    ASSERT_TRUE(FXSetParameters(ChannelSetFX(h, FxType::Flanger, 1), FlangerParams{0.0f, 0.02f, -1}));
    EXPECT_TRUE(Advance(1000) == ramp);
}

// Every effect at its strongest setting on loud noise stays finite and bounded.
TEST(EffectBounds, StrongestSettingsStayBounded) {
    std::vector<float> noise(44100 * 2 * 4);
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    uint32_t seed = 1;
    for (float &v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits of the seed fit a float exactly and are spread over -1 up to just
        // below 1.
        v = static_cast<float>(seed >> 8) / (1 << 24) * 2.0f - 1.0f;
    }
    EchoFx echo(44100, 2);
    ASSERT_TRUE(echo.Set({2.0f, 1200}));
    ReverbFx reverb(44100, 2);
    ASSERT_TRUE(reverb.Set({1.0f, 10000}));
    FlangerFx flanger(44100, 2);
    ASSERT_TRUE(flanger.Set({2.0f, 0.09f, -1}));
    for (Effect *effect : std::initializer_list<Effect *>{&echo, &reverb, &flanger}) {
        // Each effect gets a fresh copy of the noise, as Process works in place.
        std::vector<float> data = noise;
        effect->Process(data.data(), static_cast<int64_t>(data.size() / 2));
        float peak = 0;
        for (float v : data) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        // Values above 1 are allowed between float stages; the limit is there to catch feedback
        // that keeps growing over the four seconds.
        EXPECT_LT(peak, 12.0f);
    }
}

TEST(EffectBounds, ReverbGivesADecayingTail) {
    ReverbFx reverb(44100, 2);
    ASSERT_TRUE(reverb.Set({0.5f, 3000}));
    std::vector<float> data(44100 * 2 * 3, 0.0f);
    data[0] = data[1] = 1.0f;
    reverb.Process(data.data(), static_cast<int64_t>(data.size() / 2));
    auto energy = [&](int fromMs, int toMs) {
        double sum = 0;
        // 88 values are about one millisecond: 44.1 frames of two channels. The first window
        // starts at 50 ms and so leaves out the impulse itself.
        for (size_t i = static_cast<size_t>(fromMs) * 88; i < static_cast<size_t>(toMs) * 88; ++i)
            sum += data[i] * data[i];
        return sum;
    };
    EXPECT_GT(energy(50, 300), 0.0);
    // Both windows are 250 ms long, so their sums can be compared directly.
    EXPECT_LT(energy(1000, 1250), energy(50, 300) * 0.1);
}

// The reverb's output is the same however the frames come in blocks: one frame at a time
// against longer blocks, which go eight frames at once.
TEST(EffectBounds, ReverbIsTheSameInAnyBlocks) {
    for (int channels : {1, 2})
        for (int delay : {3000, 12, 1}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, delay " << delay);
            std::vector<float> input(static_cast<size_t>(20000 * channels));
            uint32_t seed = 3;
            for (float &v : input) {
                seed = seed * 1664525u + 1013904223u;
                v = static_cast<float>(seed >> 8) / (1 << 24) - 0.5f;
            }
            // Each run starts with a new reverb, so no tail of an earlier run is mixed in. The
            // last block is cut to what remains: with 4096 it is 3616 of the 20000 frames.
            auto render = [&](int block) {
                ReverbFx reverb(44100, channels);
                EXPECT_TRUE(reverb.Set({0.7f, delay}));
                std::vector<float> data = input;
                const int frames = static_cast<int>(data.size()) / channels;
                for (int at = 0; at < frames; at += block)
                    reverb.Process(data.data() + at * channels, std::min(block, frames - at));
                return data;
            };
            const std::vector<float> one = render(1);
            // The sizes cover fewer than eight frames, exactly eight, groups of eight with four
            // left over (100 = 12 x 8 + 4), and a long run.
            for (int block : {5, 8, 100, 4096}) {
                std::vector<float> out = render(block);
                float worst = 0;
                for (size_t i = 0; i < out.size(); ++i)
                    worst = std::max(worst, std::fabs(out[i] - one[i]));
                // Grouping may change the order of float operations, so a tiny rounding difference
                // is accepted, but not a different sound.
                EXPECT_LT(worst, 1e-5f) << block;
            }
        }
}

// At any rate and anywhere in the sweep each impulse is echoed within the longest delay,
// and nothing sounds between that echo and the next impulse.
TEST(EffectBounds, FlangerEchoesEveryImpulseWithinTheSweptDelay) {
    for (int rate : {8000, 22050, 44100, 96000}) {
        SCOPED_TRACE(rate);
        FlangerFx flanger(rate, 2);
        ASSERT_TRUE(flanger.Set({1.0f, 0.09f, -1}));
        // Over a whole sweep, an impulse every tenth of a second.
        const size_t every = static_cast<size_t>(rate / 10), frames = every * 12;
        std::vector<float> data(frames * 2, 0.0f);
        // The first impulse comes one interval in, and the twelfth interval ends the buffer, so
        // eleven impulses are placed.
        for (size_t at = every; at < frames; at += every)
            data[2 * at] = data[2 * at + 1] = 1.0f;
        flanger.Process(data.data(), static_cast<int64_t>(frames));
        // Five milliseconds in frames, plus two for rounding: 222 at 44100 Hz, 42 at 8000 Hz.
        const size_t longestDelay = static_cast<size_t>(rate * 0.005) + 2;
        // The last impulse is not checked, because its interval ends at the end of the buffer and
        // no impulse follows it.
        for (size_t at = every; at + every < frames; at += every) {
            for (size_t i = 2 * (at + longestDelay); i < 2 * (at + every); ++i)
                ASSERT_EQ(data[i], 0.0f) << i / 2;
            // The search starts one frame after the impulse; its own value of 1 would otherwise
            // satisfy the check without an echo.
            EXPECT_GT(*std::max_element(data.begin() + 2 * at + 2, data.begin() + 2 * (at + longestDelay)),
                      0.3f);
        }
    }
}

TEST(EffectBounds, FlangerAtSpeedZeroIsAFixedComb) {
    FlangerFx flanger(44100, 1);
    ASSERT_TRUE(flanger.Set({1.0f, 0.0f, -1}));
    std::vector<float> data(44100, 0.0f);
    data[0] = 1.0f;
    data[20000] = 1.0f;
    flanger.Process(data.data(), static_cast<int64_t>(data.size()));
    // The same echo shape after both impulses: the delay does not move.
    for (int i = 1; i < 400; ++i)
        EXPECT_FLOAT_EQ(data[i], data[20000 + i]) << i;
    // Two silent stretches would also be equal, so this makes sure that there is an echo to
    // compare.
    EXPECT_GT(*std::max_element(data.begin() + 1, data.begin() + 400), 0.3f);
}

TEST_F(Heard, EffectsOfEqualPriorityRunInTheOrderAdded) {
    // Echo then pre-amp 0 is silent; pre-amp 0 first with the echo after it too, but a
    // pre-amp of 2 before or after a clip-free echo commutes, so use a flanger (time
    // varying) and an echo, which do not commute, and compare with the stages run by hand.
    Pcm noise(44100 * 2);
    uint32_t seed = 7;
    for (int16_t &v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The top 12 bits give values from -2048 to 2047, a sixteenth of full scale, so the echo
        // and the flanger do not drive the output into clipping.
        v = static_cast<int16_t>(static_cast<int32_t>(seed >> 20) - 2048);
    }
    Handle h = PlayPcm(2, noise);
    ASSERT_TRUE(FXSetParameters(ChannelSetFX(h, FxType::Echo, 1), EchoParams{0.5f, 1200}));
    ASSERT_TRUE(FXSetParameters(ChannelSetFX(h, FxType::Flanger, 1), FlangerParams{0.8f, 0.09f, -1}));
    auto out = Advance(1000);

    std::vector<float> echoFirst(noise.size()), flangerFirst(noise.size());
    // Dividing by 32768 brings the samples to the float scale of the effects; the comparison below
    // multiplies by the same number to get back.
    for (size_t i = 0; i < noise.size(); ++i)
        echoFirst[i] = flangerFirst[i] = noise[i] / 32768.0f;
    // Each order has its own pair of objects, because an effect keeps past samples and the second
    // run would otherwise hear the first.
    EchoFx echo1(44100, 2), echo2(44100, 2);
    FlangerFx flanger1(44100, 2), flanger2(44100, 2);
    echo1.Set({0.5f, 1200});
    echo2.Set({0.5f, 1200});
    flanger1.Set({0.8f, 0.09f, -1});
    flanger2.Set({0.8f, 0.09f, -1});
    echo1.Process(echoFirst.data(), 44100);
    flanger1.Process(echoFirst.data(), 44100);
    flanger2.Process(flangerFirst.data(), 44100);
    echo2.Process(flangerFirst.data(), 44100);
    double diffEcho = 0, diffFlanger = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        diffEcho += std::fabs(out[i] - std::nearbyint(echoFirst[i] * 32768.0f));
        diffFlanger += std::fabs(out[i] - std::nearbyint(flangerFirst[i] * 32768.0f));
    }
    // On average the samples may differ by less than a hundredth of a 16-bit step from the right
    // order and must differ by more than one step from the other, so the test can tell the two
    // apart.
    EXPECT_LT(diffEcho, out.size() * 0.01);
    EXPECT_GT(diffFlanger, out.size() * 1.0);
}

TEST_F(Heard, EffectOfAnotherChannelCannotBeRemovedHere) {
    Handle a = PlayPcm(2, Pcm(44100 * 2, 10000));
    Handle b = PlayPcm(2, Pcm(44100 * 2, 0));
    Handle fx = ChannelSetFX(a, FxType::Volume, 1);
    ASSERT_TRUE(FXSetParameters(fx, VolumeFxParams{-1, 0.5f}));
    // The effect belongs to channel a, so the request through b is refused and has no influence:
    // the output below is still 10000 x 0.5, with b adding silence.
    EXPECT_FALSE(ChannelRemoveFX(b, fx));
    EXPECT_EQ(Advance(10)[40], 5000);
    ASSERT_TRUE(StreamFree(a));
    // Freeing the channel takes its effects with it, so the old effect handle is refused by both
    // calls.
    EXPECT_FALSE(ChannelRemoveFX(a, fx));
    EXPECT_FALSE(FXSetParameters(fx, VolumeFxParams{}));
}

TEST_F(Heard, HigherPriorityRunsFirst) {
    Handle h = PlayPcm(2, Pcm(44100 * 2, 10000));
    Handle later = ChannelSetFX(h, FxType::Volume, 1);
    Handle first = ChannelSetFX(h, FxType::Volume, 5);
    ASSERT_TRUE(FXSetParameters(later, VolumeFxParams{-1, 0.5f}));
    // 10000 x 4 = 40000 is beyond 16 bits; cut to 32767 between the stages it would end near
    // 16384.
    ASSERT_TRUE(FXSetParameters(first, VolumeFxParams{-1, 4.0f}));
    // 4x then 0.5x gives 20000: the float chain does not clip between stages.
    EXPECT_EQ(Advance(10)[40], 20000);
}

} // namespace effects_test

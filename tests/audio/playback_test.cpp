// Playing on the null output with the manual clock: handles, the clock and pause, the
// mix of several channels, slides, tempo and reverse play.
#include "fixtures.h"
#include "support/casename.h"

#include <array>

namespace playback_test {

using namespace Audio;
using namespace Fixture;

// Each test opens a stream, wraps it for tempo or reverse play where needed, starts it with
// ChannelPlay and then moves the null device's clock by whole milliseconds, so frame counts and
// positions can be checked exactly. Positions are bytes of the source: 4 for a 16-bit stereo
// frame, 176400 for a second at 44.1 kHz. The captured output is interleaved left and right
// samples. Where a test must know which source frame was heard, it plays a ramp file and reads the
// frame number back from a sample pair with RampIndex.
class Playback : public NullDeviceTest {
protected:
    // `seconds` of a full-scale 1 kHz stereo sine at 44.1 kHz.
    std::string SineFile(double seconds, double amplitude = 1.0, const char *name = "sine.wav") {
        return Wav(name, 44100, 2, Sine(44100, 2, seconds, 1000, amplitude));
    }
    // Gives just the samples of this step: 10 ms are 441 frames, or 882 values. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    static std::vector<int16_t> Advance(uint32_t ms) {
        std::vector<int16_t> out;
        EXPECT_TRUE(AdvanceNullClock(ms, &out));
        return out;
    }
};

TEST_F(Playback, EveryCallOnABadHandleFailsQuietly) {
    Handle h = StreamCreateFile(SineFile(0.5), Flag::AutoFree);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(StreamFree(h));
    float value = 0;
    // 512 bytes, the size of the 128 floats that Fft256 delivers on a good handle.
    int16_t buffer[256];
    // Three ways to be bad: the null handle, one that was valid until it was freed, and one that
    // was not handed out here.
    for (Handle bad : {Handle(0), h, Handle(0xDEADBEEF)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ChannelPlay(bad, false));
        EXPECT_FALSE(ChannelStop(bad));
        EXPECT_FALSE(ChannelPause(bad));
        EXPECT_FALSE(StreamFree(bad));
        EXPECT_EQ(ChannelIsActive(bad), ActiveState::Stopped);
        EXPECT_EQ(ChannelGetLength(bad), -1);
        EXPECT_EQ(ChannelGetPosition(bad), -1);
        EXPECT_FALSE(ChannelSetPosition(bad, 0));
        EXPECT_LT(ChannelBytes2Seconds(bad, 4), 0);
        EXPECT_EQ(ChannelSeconds2Bytes(bad, 1), -1);
        EXPECT_FALSE(ChannelSetAttribute(bad, Attribute::Volume, 1));
        EXPECT_FALSE(ChannelGetAttribute(bad, Attribute::Frequency, &value));
        EXPECT_FALSE(ChannelSlideAttribute(bad, Attribute::Volume, 0, 100));
        EXPECT_EQ(ChannelGetLevel(bad), kLevelError);
        EXPECT_EQ(ChannelGetData(bad, buffer, DataFlag::Fft256), -1);
        EXPECT_EQ(ChannelSetFX(bad, FxType::Echo, 1), 0u);
        EXPECT_FALSE(ChannelRemoveFX(bad, 1));
        EXPECT_FALSE(FXSetParameters(bad, EchoParams{}));
        EXPECT_FALSE(TempoCreate(bad, 0));
        EXPECT_FALSE(ChannelGetInfo(bad));
    }
    // A new stream never gets an old handle back.
    Handle next = StreamCreateFile(SineFile(0.5), 0);
    // Handles only go up here, so a caller still holding a freed one cannot reach the stream
    // opened after it.
    EXPECT_NE(next, h);
    EXPECT_GT(next, h);
}

TEST_F(Playback, AutoFreeStreamIsGoneAfterStopOrItsEnd) {
    Handle stopped = StreamCreateFile(SineFile(0.5), Flag::AutoFree);
    ASSERT_TRUE(ChannelPlay(stopped, false));
    ASSERT_TRUE(ChannelStop(stopped));
    // A stream that is merely stopped still has a length; -1 shows that the handle itself is gone.
    EXPECT_EQ(ChannelGetLength(stopped), -1);

    Handle ended = StreamCreateFile(SineFile(0.5), Flag::AutoFree);
    ASSERT_TRUE(ChannelPlay(ended, false));
    // The file lasts 500 ms, so 400 ms is still inside it and 600 ms is past its end.
    Advance(400);
    EXPECT_EQ(ChannelIsActive(ended), ActiveState::Playing);
    Advance(200);
    EXPECT_EQ(ChannelIsActive(ended), ActiveState::Stopped);
    EXPECT_EQ(ChannelGetLength(ended), -1);
}

TEST_F(Playback, TempoStreamWithFreeSourceFreesItsSource) {
    Handle source = StreamCreateFile(SineFile(0.5), Flag::Decode);
    Handle tempo = TempoCreate(source, Flag::FreeSource | Flag::AutoFree);
    ASSERT_NE(tempo, 0u);
    EXPECT_EQ(TempoCreate(source, 0), 0u); // one wrapper per source
    // Stopping the wrapper sets off both flags: AutoFree removes the wrapper, and FreeSource takes
    // the source along with it.
    ASSERT_TRUE(ChannelStop(tempo));
    EXPECT_EQ(ChannelGetLength(tempo), -1);
    EXPECT_EQ(ChannelGetLength(source), -1);
}

TEST_F(Playback, StoppedStreamResumesOrRestarts) {
    Handle h = StreamCreateFile(SineFile(2.0), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    Advance(500);
    ASSERT_TRUE(ChannelStop(h));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    // 500 ms are 22050 frames. A stop keeps this place, and playing without restart goes on from
    // it, so 100 ms more adds 4410 frames.
    EXPECT_EQ(ChannelGetPosition(h), 22050 * 4);
    ASSERT_TRUE(ChannelPlay(h, false));
    Advance(100);
    EXPECT_EQ(ChannelGetPosition(h), (22050 + 4410) * 4);
    ASSERT_TRUE(ChannelStop(h));
    ASSERT_TRUE(ChannelPlay(h, true));
    // The restart takes effect in the call itself, before the clock moves.
    EXPECT_EQ(ChannelGetPosition(h), 0);
}

TEST_F(Playback, ClockAdvancesThePositionAndTheStreamEnds) {
    Handle h = StreamCreateFile(SineFile(1.5), Flag::AutoFree);
    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_EQ(ChannelGetPosition(h), 0);
    Advance(1000);
    EXPECT_EQ(ChannelGetPosition(h), 176400);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    // This makes 1499 ms of a 1500 ms file, one short of the end; the next 2 ms cross it.
    Advance(499);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    Advance(2);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
}

TEST_F(Playback, PauseFreezesEverythingAndStartResumes) {
    Handle h = StreamCreateFile(SineFile(3.0), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    // The slide from 1 to 0 over 1000 ms is halfway when the pause comes, so a frozen slide must
    // show a volume of 0.5 afterwards.
    ASSERT_TRUE(ChannelSlideAttribute(h, Attribute::Volume, 0.0f, 1000));
    Advance(500);
    ASSERT_TRUE(Pause());
    auto paused = Advance(1000);
    // The pause fades out over 8 ms (353 frames), then everything stands still.
    constexpr int64_t kFadeBytes = 353 * 4;
    EXPECT_EQ(ChannelGetPosition(h), 88200 + kFadeBytes);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Paused);
    EXPECT_EQ(ChannelGetLevel(h), 0u);
    // Skips the 353 faded frames, two samples each; the rest must be exact silence.
    EXPECT_EQ(Rms(paused.data() + 353 * 2, paused.size() - 353 * 2), 0.0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    auto resumed = Advance(100);
    EXPECT_EQ(ChannelGetPosition(h), 88200 + kFadeBytes + 17640);
    // The slide was frozen: it resumes at half volume, once the resume has faded in.
    EXPECT_NEAR(Rms(resumed.data() + 441 * 2, 882) / (1 / std::sqrt(2.0)), 0.5, 0.03);

    // Pausing one channel, unlike pausing the whole output above, adds no fade to the position:
    // 100 ms later it is unchanged. ChannelPlay without restart lifts this pause.
    ASSERT_TRUE(ChannelPause(h));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Paused);
    Advance(100);
    EXPECT_EQ(ChannelGetPosition(h), 88200 + kFadeBytes + 17640);
    ASSERT_TRUE(ChannelPlay(h, false));
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
}

TEST_F(Playback, TwoChannelsAreSummedAndTheClipSaturates) {
    // Constant sample values make the mix plain arithmetic: 12000 + 9000 = 21000, and with 30000
    // more the sum of 51000 exceeds the 16-bit range.
    Handle a = StreamCreateFile(Wav("a.wav", 44100, 2, Pcm(44100 * 2, 12000)), 0);
    Handle b = StreamCreateFile(Wav("b.wav", 44100, 2, Pcm(44100 * 2, 9000)), 0);
    Handle c = StreamCreateFile(Wav("c.wav", 44100, 2, Pcm(44100 * 2, 30000)), 0);
    ASSERT_TRUE(ChannelPlay(a, false));
    ASSERT_TRUE(ChannelPlay(b, false));
    auto out = Advance(10);
    EXPECT_EQ(out[100], 21000);
    ASSERT_TRUE(ChannelPlay(c, false));
    out = Advance(10);
    EXPECT_EQ(out[100], 32767); // not wrapped round to a negative value
    SetVolume(0.5f);
    EXPECT_FLOAT_EQ(GetVolume(), 0.5f);
    EXPECT_EQ(ChannelGetLevel(a) & 0xFFFF, 12000u); // levels are before the master volume
    ASSERT_TRUE(ChannelStop(c));
    out = Advance(10);
    // Half of 21000. Index 800 is frame 400, just past the 353 frames of the 8 ms volume ramp,
    // while index 100 would still lie inside it.
    EXPECT_EQ(out[800], 10500); // once the volume has reached its new level, within 8 ms
    // The master volume belongs to the output, not to these channels, so it is put back.
    SetVolume(1.0f);
}

TEST_F(Playback, VolumeSlideFallsLinearlyAndKeepsTheChannelRunning) {
    Handle h = StreamCreateFile(SineFile(3.0), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    ASSERT_TRUE(ChannelSlideAttribute(h, Attribute::Volume, 0.0f, 1000));
    auto out = Advance(1200);
    const double full = 1 / std::sqrt(2.0);
    // 88 samples are 44 frames, about 1 ms, and an even number keeps the start on a left sample.
    // The window is 882 frames long, so rmsAt(495) covers about 494 to 514 ms, where the slide is
    // near one half.
    auto rmsAt = [&](int ms) { return Rms(out.data() + ms * 88, 882 * 2) / full; }; // 10 ms around
    EXPECT_NEAR(rmsAt(95), 0.9, 0.03);
    EXPECT_NEAR(rmsAt(495), 0.5, 0.03);
    EXPECT_NEAR(rmsAt(895), 0.1, 0.03);
    EXPECT_EQ(rmsAt(1050), 0.0);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Playing);
    // A silent channel goes on using up its source: 1200 ms are 52920 frames, or 211680 bytes.
    EXPECT_EQ(ChannelGetPosition(h), 1200 * 44100 / 1000 * 4);
    EXPECT_EQ(ChannelGetLevel(h), 0u);

    Handle at_once = StreamCreateFile(SineFile(1.0, 1.0, "b.wav"), 0);
    ASSERT_TRUE(ChannelPlay(at_once, false));
    ASSERT_TRUE(ChannelSlideAttribute(at_once, Attribute::Volume, 0.0f, 0));
    // The first channel still plays, but at volume 0, so what is heard here comes from the new one
    // alone.
    out = Advance(50);
    // At once means within the 8 ms ramp that keeps the step from being heard.
    EXPECT_EQ(Rms(out.data() + 441 * 2, out.size() - 441 * 2), 0.0);
}

TEST_F(Playback, NewStreamHasFullVolumeAndCentrePan) {
    Handle h = StreamCreateFile(SineFile(0.5), 0);
    // Both start at values other than those expected, so a getter that reports success without
    // writing anything is caught.
    float volume = 0, pan = 1;
    ASSERT_TRUE(ChannelGetAttribute(h, Attribute::Volume, &volume));
    ASSERT_TRUE(ChannelGetAttribute(h, Attribute::Pan, &pan));
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(pan, 0.0f);
}

// Tempo: positions stay in source bytes and the pitch is kept.
struct TempoCase {
    // Change of speed in percent. The source lasts 4 s and plays in 4 / (1 + tempo / 100) seconds:
    // 2 at 100, 8 at -50 and 3.2 at 25.
    float tempo;
    double expectSeconds;
};
class Tempo : public Playback, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(Tempo, ReachesTheEndInTheStretchedTimeWithTheSourceLength) {
    const double seconds = 4.0;
    Handle source = StreamCreateFile(SineFile(seconds), Flag::Decode);
    Handle h = TempoCreate(source, Flag::FreeSource | Flag::AutoFree);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, GetParam().tempo));
    // The length is that of the source, 705600 bytes, at each tempo; it does not shrink or grow
    // with the playing time.
    EXPECT_EQ(ChannelGetLength(h), static_cast<int64_t>(seconds * 176400));
    ASSERT_TRUE(ChannelPlay(h, false));
    int elapsed = 0;
    std::array<float, 128> fft{};
    // The limit of 20 s, well above the longest case of 8 s, makes a stream that does not end fail
    // the test instead of hanging it.
    while (ChannelIsActive(h) == ActiveState::Playing && elapsed < 20000) {
        Advance(100);
        elapsed += 100;
        if (elapsed == 1000) {
            EXPECT_EQ(ChannelGetLength(h), static_cast<int64_t>(seconds * 176400));
            double position = ChannelBytes2Seconds(h, ChannelGetPosition(h));
            // After 1 s of output the source has moved 2 s at tempo 100 and half a second at -50.
            EXPECT_NEAR(position, 1.0 * (1 + GetParam().tempo / 100), 0.1);
            ASSERT_EQ(ChannelGetData(h, fft.data(), DataFlag::Fft256), 512);
        }
    }
    // The time is counted in steps of 100 ms and so rounds up to the next step, which the
    // tolerance has to take in.
    EXPECT_NEAR(elapsed / 1000.0, GetParam().expectSeconds, 0.25);
    // 1 kHz lies between bins 5 and 6 (172 Hz each): the peak stays there.
    auto peak = std::max_element(fft.begin(), fft.end()) - fft.begin();
    // Had the speed been changed by resampling, tempo 100 would give 2 kHz, near bin 12, and -50
    // would give 500 Hz, near bin 3.
    EXPECT_TRUE(peak == 5 || peak == 6) << peak;
}

INSTANTIATE_TEST_SUITE_P(Speeds, Tempo,
                         ::testing::Values(TempoCase{100, 2.0}, TempoCase{-50, 8.0}, TempoCase{25, 3.2}),
                         CaseNamer([](const auto &c) {
                             // Test names may hold only letters, digits and underscores, so the
                             // minus sign is written as a word.
                             return "tempo_" + std::string(c.tempo < 0 ? "minus" : "") +
                                    CaseText(int(std::abs(c.tempo)));
                         }));

// The position is that of the frame just played, also after a change of tempo. Inside a
// stretched piece (about 50 ms) the source runs on frame by frame and it jumps between
// pieces, while the position moves evenly at the tempo: at many points it is compared with
// the last frame copied whole from the source, which names its place, and stays within a
// piece's jump of it instead of drifting away.
TEST_F(Playback, TempoPositionIsThatOfTheFramePlayed) {
    // Each tempo plays for 1 s, which uses about 1.3 + 1.6 = 2.9 s of source, so the end of the 8
    // s file stays out of reach.
    Pcm ramp = Ramp(44100 * 8);
    Handle h = TempoCreate(StreamCreateFile(Wav("ramp.wav", 44100, 2, ramp), Flag::Decode), Flag::FreeSource);
    ASSERT_TRUE(ChannelPlay(h, false));
    for (float tempo : {30.0f, 60.0f}) {
        SCOPED_TRACE(tempo);
        ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, tempo));
        // This output is dropped: it may still hold audio stretched at the tempo before.
        Advance(200);
        for (int step = 0; step < 20; ++step) {
            auto out = Advance(40);
            ASSERT_EQ(out.size(), 1764u * 2);
            auto index = [&](size_t frame) { return RampIndex(out[frame * 2], out[frame * 2 + 1]); };
            size_t last = out.size() / 2 - 1;
            // Goes back from the end to a frame numbered one above the frame before it. Blended
            // frames carry mixed values that name no real place.
            while (last > 0 && index(last) != index(last - 1) + 1)
                --last;
            ASSERT_GT(last, 0u);
            // Counts on from that frame to the end of the block, giving the place after the last
            // frame: if the last frame itself, 1763, qualifies, 1 is added.
            const int64_t played = index(last) + static_cast<int64_t>(out.size() / 2 - last);
            EXPECT_NEAR(static_cast<double>(ChannelGetPosition(h) / 4), static_cast<double>(played), 2000)
                << step;
        }
    }
}

TEST_F(Playback, TempoZeroPassesTheSourceThroughBitExact) {
    Pcm ramp = Ramp(44100);
    std::string file = Wav("ramp.wav", 44100, 2, ramp);
    Handle h = TempoCreate(StreamCreateFile(file, Flag::Decode), Flag::FreeSource);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 0));
    ASSERT_TRUE(ChannelPlay(h, false));
    auto out = Advance(1000);
    // Comparing whole vectors also checks the length: 1000 ms give exactly the 44100 frames of the
    // file, so the wrapper adds no delay at tempo 0.
    EXPECT_TRUE(out == ramp);
}

// Back at 0 % the audio the stretcher still holds is played before the source passes
// through again: no source frame is skipped and the level does not dip at the switch.
TEST_F(Playback, TempoBackToZeroPlaysOnWhatTheStretcherHeld) {
    Pcm ramp = Ramp(44100 * 4);
    Handle h = TempoCreate(StreamCreateFile(Wav("ramp.wav", 44100, 2, ramp), Flag::Decode), Flag::FreeSource);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 30));
    ASSERT_TRUE(ChannelPlay(h, false));
    Advance(1000);
    // The source frame reached when the tempo changes, the base for measuring how much the held
    // audio stood for.
    const int64_t heard = ChannelGetPosition(h) / 4;
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 0));
    auto out = Advance(1000);
    ASSERT_EQ(out.size(), 44100u * 2);
    // The source passes through from the last break in the frame order on.
    size_t through = out.size() / 2 - 1;
    // Walks back while each frame follows the one before it by exactly one, and so stops at the
    // first frame that passed through unstretched.
    while (through > 0 && RampIndex(out[through * 2], out[through * 2 + 1]) ==
                              RampIndex(out[through * 2 - 2], out[through * 2 - 1]) + 1)
        --through;
    ASSERT_LT(through, 22050u);
    // What came before it was stretched: each output frame stood for 1.3 source frames.
    const int64_t first = RampIndex(out[through * 2], out[through * 2 + 1]);
    // If 2000 frames came out before that point, the source should have moved on by about 2600.
    // The tolerance of 441 frames is 10 ms; a larger gap would mean skipped or repeated audio.
    EXPECT_NEAR(static_cast<double>(first - heard), through * 1.3, 441);
    EXPECT_NEAR(ChannelGetPosition(h) / 4, first + static_cast<int64_t>(out.size() / 2 - through), 64);
}

TEST_F(Playback, TempoBackToZeroKeepsTheLevel) {
    Pcm sine = Sine(44100, 2, 4.0, 1000, 0.5);
    Handle h = TempoCreate(StreamCreateFile(Wav("sine.wav", 44100, 2, sine), Flag::Decode), Flag::FreeSource);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 30));
    ASSERT_TRUE(ChannelPlay(h, false));
    auto out = Advance(1000);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 0));
    auto after = Advance(1000);
    // Drops 44100 samples, which is half a second in stereo.
    out.erase(out.begin(), out.begin() + 44100); // the stretcher's start
    out.insert(out.end(), after.begin(), after.end());
    // The two outputs are joined first, so a dip right at the switch lies inside the measured
    // sound.
    EXPECT_GT(QuietestWindow(out, 2, 44100), 0.8 * Rms(sine.data(), sine.size()));
    EXPECT_LE(Peak(out), Peak(sine) * 101 / 100); // the stretcher's crossfades overshoot by a hair
}

TEST_F(Playback, SeekOnATempoStreamLeavesNoStaleAudio) {
    Pcm ramp = Ramp(44100 * 4);
    Handle h = TempoCreate(StreamCreateFile(Wav("ramp.wav", 44100, 2, ramp), Flag::Decode), Flag::FreeSource);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 30));
    ASSERT_TRUE(ChannelPlay(h, false));
    Advance(500);
    // 3 s, while the playback so far has reached only about 0.65 s, so stale frames would carry
    // much lower numbers.
    ASSERT_TRUE(ChannelSetPosition(h, 3 * 176400));
    EXPECT_NEAR(ChannelGetPosition(h), 3 * 176400, 4);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::Tempo, 0));
    auto out = Advance(200);
    // After the seek the stretcher starts over: nothing from before 3 s comes out.
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        if (out[i] != 0 || out[i + 1] != 0) {
            // The bound allows one frame before the target. Frames with both samples zero are
            // passed over above.
            ASSERT_GE(RampIndex(out[i], out[i + 1]), 3 * 44100 - 1) << i;
        }
    }
}

TEST_F(Playback, ReversePlaysFramesBackwardsAcrossBlockSeams) {
    const int64_t frames = 44100 * 5;
    Pcm ramp = Ramp(frames);
    Handle source = StreamCreateFile(Wav("ramp.wav", 44100, 2, ramp), Flag::Decode);
    Handle h = ReverseCreate(source, 2.0f, Flag::FreeSource | Flag::AutoFree);
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(ChannelSetAttribute(h, Attribute::Tempo, 10)); // no tempo in reverse
    // Frame 177634, a little over 4 s in and off the whole second.
    const int64_t start = 44100 * 4 + 1234;
    ASSERT_TRUE(ChannelSetPosition(h, start * 4));
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::ReverseDir, -1));
    ASSERT_TRUE(ChannelPlay(h, false));
    std::vector<int16_t> out;
    int64_t last = ChannelGetPosition(h);
    // 45 steps make 4.5 s, more than the 4.03 s back to the beginning, so the stream has to end by
    // itself within the loop.
    for (int i = 0; i < 45 && ChannelIsActive(h) == ActiveState::Playing; ++i) {
        // The same vector is passed in each time and gathers the output of the steps, as the
        // checks below need it whole.
        ASSERT_TRUE(AdvanceNullClock(100, &out));
        int64_t now = ChannelGetPosition(h);
        // At its beginning the stream ends and AutoFree removes it, after which the position reads
        // -1 and would spoil the comparison.
        if (now >= 0) {
            EXPECT_LE(now, last);
            last = now;
        }
    }
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
    // Must hold before the loop below, which indexes this many samples.
    ASSERT_GE(out.size(), static_cast<size_t>(start * 2));
    // A position names the next frame going forward, so backwards the first one heard is start - 1
    // and the last is frame 0.
    for (int64_t i = 0; i < start; ++i)
        ASSERT_EQ(RampIndex(out[i * 2], out[i * 2 + 1]), start - 1 - i) << "output frame " << i;
}

TEST_F(Playback, ReverseTurnedForwardPlaysOnToTheEnd) {
    const int64_t frames = 44100 * 3;
    Handle source = StreamCreateFile(Wav("ramp.wav", 44100, 2, Ramp(frames)), Flag::Decode);
    Handle h = ReverseCreate(source, 2.0f, Flag::FreeSource | Flag::AutoFree);
    ASSERT_TRUE(ChannelSetPosition(h, 44100 * 2 * 4));
    // No direction is set here: a new reverse stream runs backwards by default.
    ASSERT_TRUE(ChannelPlay(h, false));
    auto back = Advance(500);
    // 22050 frames back from 88200: the last one heard is 66150.
    EXPECT_EQ(RampIndex(back[back.size() - 2], back.back()), 44100 * 2 - 22050);
    ASSERT_TRUE(ChannelSetAttribute(h, Attribute::ReverseDir, 1));
    auto forward = Advance(2000);
    // The turn repeats the frame heard last, 66150, and counts up from there. The 1.5 s left to
    // the end fit into the 2 s played.
    EXPECT_EQ(RampIndex(forward[0], forward[1]), 44100 * 2 - 22050);
    EXPECT_EQ(RampIndex(forward[2], forward[3]), 44100 * 2 - 22050 + 1);
    EXPECT_EQ(ChannelIsActive(h), ActiveState::Stopped);
}

TEST_F(Playback, OtherRatesAreConvertedToTheDeviceRate)
{
    Handle h = StreamCreateFile(Wav("48k.wav", 48000, 2, Sine(48000, 2, 2.0, 1000)), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    auto out = Advance(500);
    EXPECT_EQ(out.size(), 22050u * 2);
    // Half a second is 24000 frames of the source but 22050 of the output; the small tolerance
    // leaves room for what the conversion reads ahead.
    EXPECT_NEAR(ChannelGetPosition(h) / 4, 24000, 64); // source frames at 48 kHz
    // A full-scale sine has an RMS of 1 / sqrt(2). The first 1000 frames are left out.
    EXPECT_NEAR(Rms(out.data() + 2000, 20000), 1 / std::sqrt(2.0), 0.02);
}

TEST_F(Playback, DecodeToLandsOnThePositionFromTheStart)
{
    Handle h = StreamCreateFile(Wav("ramp.wav", 44100, 2, Ramp(44100 * 2)), 0);
    ASSERT_TRUE(ChannelPlay(h, false));
    Advance(100);
    // The stream has been played to frame 4410 before the restart, so output left over from there
    // would show up in the check below.
    ASSERT_TRUE(ChannelStop(h));
    ASSERT_TRUE(ChannelPlay(h, true));
    ASSERT_TRUE(ChannelSetPosition(h, 30000 * 4, PosMode::DecodeTo));
    auto out = Advance(10);
    // The very first frame heard is the target, so nothing decoded on the way from the start comes
    // out.
    EXPECT_EQ(RampIndex(out[0], out[1]), 30000);
}

} // namespace playback_test

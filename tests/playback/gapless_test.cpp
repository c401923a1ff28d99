// Queue songs that do not crossfade follow each other without a gap: the next song is
// opened before the end and the engine starts it on the frame after the last one heard
// of the song before, while the heartbeat still decides what plays next. Checked in the
// frames rendered on the null output's manual clock.
#include "playback/playerrig.h"

#include <QFileInfo>
#include <gtest/gtest.h>


#include <vector>

namespace gapless_test {

namespace {

constexpr int kRate = PlayerRig::kRate;

struct GaplessCase {
    const char *name;
    uint8_t repeat;
    int endAt;     // end trim of the first song in whole seconds, 0 for none
    int tempo;     // percent
    int tickMs;    // the heartbeat's interval
    int maxGapFrames;
    std::vector<int> heard; // the songs heard, in order
};

void PrintTo(const GaplessCase &c, std::ostream *os) {
    *os << c.name;
}

class Gapless : public PlayerRig, public ::testing::WithParamInterface<GaplessCase> {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        settings.Crossfade = false;
    }
    // The longest run of silent frames between the first and the last frame with sound.
    int LongestGap() const {
        size_t first = 0, last = out.size() / 2;
        while (first < last && out[first * 2] == 0)
            ++first;
        while (last > first && out[(last - 1) * 2] == 0)
            --last;
        int longest = 0, run = 0;
        for (size_t f = first; f < last; ++f) {
            run = out[f * 2] == 0 && out[f * 2 + 1] == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
    // The frame at which the value of song `number`'s first second is first heard.
    long FirstFrameOf(int number) const {
        for (size_t f = 0; f < out.size() / 2; ++f)
            if (out[f * 2] / 1000 == 1 && (out[f * 2] % 1000) / 100 == number)
                return long(f);
        return -1;
    }
};

TEST_P(Gapless, NextSongStartsOnTheFrameAfterTheEnd) {
    const GaplessCase &c = GetParam();
    settings.RepeatMode = c.repeat;
    AddSong(3.3);
    AddSong(1.4);
    if (c.endAt > 0) {
        Library.Songs[0].TrimEnd = true;
        Library.Songs[0].EndAt = c.endAt;
    }
    core->TempoPercent = c.tempo;
    core->PlayRowDblClick();
    const int tickFrames = kRate * c.tickMs / 1000;
    for (int t = 0; t < 5000 / c.tickMs && core->HeartbeatOn(); ++t) {
        ASSERT_TRUE(Audio::AdvanceNullFrames(uint32_t(tickFrames), &out));
        core->Tick();
    }
    EXPECT_LE(LongestGap(), c.maxGapFrames);
    EXPECT_EQ(SongStartsHeard(), c.heard);
    EXPECT_EQ(started, c.heard); // the heartbeat still started each song it heard
    if (c.tempo == 0) {
        // The second song begins where the first ends: at its trim or its last frame.
        const double end = c.endAt > 0 ? c.endAt : 3.3;
        EXPECT_NEAR(FirstFrameOf(1), end * kRate, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gapless,
    ::testing::Values(GaplessCase{"StopAfterQueue", 0, 0, 0, 80, 0, {0, 1}},
                      GaplessCase{"SlowHeartbeat", 0, 0, 0, 160, 0, {0, 1}},
                      GaplessCase{"AtTheEndTrim", 0, 2, 0, 70, 0, {0, 1}},
                      GaplessCase{"RepeatQueue", 2, 0, 0, 80, 0, {0, 1, 0}},
                      GaplessCase{"WithTempo", 0, 0, 10, 80, kRate * 5 / 1000, {0, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// A stop, or another song chosen, before the end: the song made ready is never heard.
TEST_F(Gapless, StopBeforeTheEndDropsTheSongMadeReady) {
    AddSong(1.0);
    AddSong(1.0);
    core->PlayRowDblClick();
    const int tick = kRate * 80 / 1000;
    for (int t = 0; t < 10; ++t) { // 0.8 s: the next song is ready by now
        ASSERT_TRUE(Audio::AdvanceNullFrames(uint32_t(tick), &out));
        core->Tick();
    }
    core->StopClick();
    ASSERT_TRUE(Audio::AdvanceNullFrames(kRate, &out));
    EXPECT_EQ(SongStartsHeard(), std::vector<int>{0});
    EXPECT_EQ(out[out.size() - 2], 0);
}

} // namespace

namespace {

// ffmpeg's own decode of `file`, converted to the device's rate by its resampler working
// in float, as 16-bit stereo.
Fixture::Pcm FfmpegAtDeviceRate(const QString &file) {
    return Fixture::FfmpegPcm(file, {"-af", QString("aresample=%1:internal_sample_fmt=fltp").arg(kRate)});
}

struct RateCase {
    const char *name;
    int rate;
    const char *encoder; // of Fixture::Encode; "" for the WAV itself
    const char *extension;
};

void PrintTo(const RateCase &c, std::ostream *os) {
    *os << c.name;
}

class GaplessAtOtherRates : public PlayerRig, public ::testing::WithParamInterface<RateCase> {
protected:
    // A queued song of `seconds` of two tones at the case's rate, in its format.
    QString AddTones(int number, double seconds, double hz) {
        const RateCase &c = GetParam();
        const QString wav = Path(QString("tones%1.wav").arg(number));
        EXPECT_TRUE(Fixture::WriteWav(wav, c.rate, 2, Fixture::Sine(c.rate, 2, seconds, hz, 0.3)));
        QString file = wav;
        if (*c.encoder) {
            file = Path(QString("tones%1.%2").arg(number).arg(c.extension));
            if (!Fixture::Encode(wav, file, c.encoder))
                return {};
        }
        Library.SongCount = number + 1;
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(QFileInfo(file).fileName().toStdString());
        queue.Songs.push_back(number);
        return file;
    }
};

// Each song is heard whole, converted as ffmpeg converts it, and the second follows on
// the frame after the first one's last.
TEST_P(GaplessAtOtherRates, JoinIsAsExactAsFfmpegsOwnConversion) {
    settings.Crossfade = false;
    const QString first = AddTones(0, 2.3, 440), second = AddTones(1, 1.7, 523.25);
    if (first.isEmpty() || second.isEmpty())
        GTEST_SKIP() << GetParam().encoder << " is needed";
    Fixture::Pcm expected = FfmpegAtDeviceRate(first);
    const size_t join = expected.size() / 2;
    const Fixture::Pcm tail = FfmpegAtDeviceRate(second);
    ASSERT_GT(join, 0u);
    ASSERT_GT(tail.size(), 0u);
    expected.insert(expected.end(), tail.begin(), tail.end());

    core->PlayRowDblClick();
    Run(5000);
    ASSERT_GE(out.size(), expected.size());
    int worst = 0, worstAtJoin = 0;
    size_t worstFrame = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const int difference = std::abs(out[i] - expected[i]);
        if (difference > worst) {
            worst = difference;
            worstFrame = i / 2;
        }
        if (i / 2 + 64 >= join && i / 2 < join + 64)
            worstAtJoin = std::max(worstAtJoin, difference);
    }
    EXPECT_LE(worstAtJoin, 2);
    EXPECT_LE(worst, 2) << "at frame " << worstFrame << ", the join at " << join;
    // The second song's last frame is the last one heard.
    EXPECT_NE(Fixture::Peak(out.data() + expected.size() - 200, 200), 0);
    EXPECT_EQ(Fixture::Peak(out.data() + expected.size(), out.size() - expected.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GaplessAtOtherRates,
                         ::testing::Values(RateCase{"Flac48k", 48000, "flac", "flac"},
                                           RateCase{"Opus48k", 48000, "opusenc", "opus"},
                                           RateCase{"Flac32k", 32000, "flac", "flac"},
                                           RateCase{"Wav32k", 32000, "", "wav"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace gapless_test

// Queue songs that do not crossfade follow each other without a gap: the next song is
// opened before the end and the engine starts it on the frame after the last one heard
// of the song before, while the heartbeat still decides what plays next. Checked in the
// frames rendered on the null output's manual clock.
#include "audio/fixtures.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;

class Rows : public QueuePort {
public:
    std::vector<int> Songs; // row r holds Songs[r - 1]
    int Current = 1;
    int RowCount() const override { return static_cast<int>(Songs.size()) + 1; }
    int SongAt(int row) const override { return row >= 1 && row < RowCount() ? Songs[size_t(row - 1)] : -1; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    void MarkPlaying(int) override {}
};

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

class Gapless : public Fixture::NullDeviceTest, public ::testing::WithParamInterface<GaplessCase> {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        settings = TSettings();
        settings.Crossfade = false;
        Settings = &settings;
        library.Songs.assign(4, TSong{});
        core = std::make_unique<PlayerCore>(state, queue, library, queueData);
        QObject::connect(&state, &PlaybackState::SongStarted, [this](int song) { started.push_back(song); });
    }
    void TearDown() override {
        core.reset();
        Settings = nullptr;
        NullDeviceTest::TearDown();
    }
    // Both channels hold 1000 x (second + 1) + 100 x number: the song and its second show.
    void AddSong(double seconds) {
        const int number = library.SongCount++;
        Fixture::Pcm pcm(size_t(seconds * kRate) * 2);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(1000 * (i / 2 / kRate + 1) + 100 * number);
        const QString name = QString("song%1.wav").arg(number);
        ASSERT_TRUE(Fixture::WriteWav(Path(name), kRate, 2, pcm));
        TSong &song = library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(name.toStdString());
        song.Fade = 255;
        queue.Songs.push_back(number);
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
    // The songs heard in order: a song begins where the value of its first second begins.
    std::vector<int> SongsHeard() const {
        std::vector<int> songs;
        int16_t previous = 0;
        for (size_t f = 0; f < out.size() / 2; ++f) {
            const int16_t v = out[f * 2];
            if (v / 1000 == 1 && previous / 1000 != 1)
                songs.push_back((v % 1000) / 100);
            previous = v;
        }
        return songs;
    }
    // The frame at which the value of song `number`'s first second is first heard.
    long FirstFrameOf(int number) const {
        for (size_t f = 0; f < out.size() / 2; ++f)
            if (out[f * 2] / 1000 == 1 && (out[f * 2] % 1000) / 100 == number)
                return long(f);
        return -1;
    }

    TSettings settings;
    PlaybackState state;
    LibraryState library;
    QueueState queueData;
    Rows queue;
    std::unique_ptr<PlayerCore> core;
    std::vector<int> started;
    std::vector<int16_t> out;
};

TEST_P(Gapless, NextSongStartsOnTheFrameAfterTheEnd) {
    const GaplessCase &c = GetParam();
    settings.RepeatMode = c.repeat;
    AddSong(3.3);
    AddSong(1.4);
    if (c.endAt > 0) {
        library.Songs[0].TrimEnd = true;
        library.Songs[0].EndAt = c.endAt;
    }
    core->TempoPercent = c.tempo;
    core->PlayRowDblClick();
    const int tickFrames = kRate * c.tickMs / 1000;
    for (int t = 0; t < 5000 / c.tickMs && core->HeartbeatOn(); ++t) {
        ASSERT_TRUE(Audio::AdvanceNullFrames(uint32_t(tickFrames), &out));
        core->Tick();
    }
    EXPECT_LE(LongestGap(), c.maxGapFrames);
    EXPECT_EQ(SongsHeard(), c.heard);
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
    EXPECT_EQ(SongsHeard(), std::vector<int>{0});
    EXPECT_EQ(out[out.size() - 2], 0);
}

} // namespace

// The player core on the null output with its manual clock, the states it plays from and
// the frames it rendered: the ground of the tests that check playback in the frames heard.
#pragma once

#include "audio/fixtures.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The queue grid: row r holds Songs[r - 1]; remembers the row marked as playing.
class QueueRows : public QueuePort {
public:
    std::vector<int> Songs;
    int Current = 1, Marked = -1;
    int RowCount() const override { return static_cast<int>(Songs.size()) + 1; }
    int SongAt(int row) const override { return row >= 1 && row < RowCount() ? Songs[size_t(row - 1)] : -1; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    void MarkPlaying(int row) override { Marked = row; }
};

class PlayerRig : public Fixture::NullDeviceTest {
public:
    static constexpr int kRate = 44100;
    static constexpr uint32_t kTickMs = 80;

protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        settings = TSettings();
        Settings = &settings;
        State.Stream = 0;
        State.Paused = false;
        State.ChannelA = State.ChannelB = State.ChannelReverse = State.ChannelCD = 0;
        Library.Songs.assign(8, TSong{});
        Library.SongCount = 0;
        core = std::make_unique<PlayerCore>(State, Queue(), Library, QueueData);
        QObject::connect(&State, &PlaybackState::SongStarted, [this](int song) { started.push_back(song); });
    }
    void TearDown() override {
        core.reset();
        Settings = nullptr;
        NullDeviceTest::TearDown();
    }
    // The queue the player steps through; a test of another source hands in its own.
    virtual QueuePort &Queue() { return queue; }

    // A song whose left (or right) channel holds a constant that names the second it
    // plays: 1000 x (second + 1) + 100 x number, so position and song both show. Queued.
    int AddSong(double seconds, bool right = false, bool exists = true) {
        const int number = Library.SongCount++;
        Fixture::Pcm pcm(size_t(seconds * kRate) * 2);
        for (size_t i = 0; i < pcm.size() / 2; ++i)
            pcm[i * 2 + (right ? 1 : 0)] = int16_t(1000 * (i / kRate + 1) + 100 * number);
        const QString name = QString("song%1.wav").arg(number);
        if (exists) {
            EXPECT_TRUE(Fixture::WriteWav(Path(name), kRate, 2, pcm));
        }
        TSong &song = Library.Songs[size_t(number)];
        song.Path.Set((dir.path() + "/").toStdString());
        song.FileName.Set(name.toStdString());
        song.Fade = 255;
        queue.Songs.push_back(number);
        return number;
    }
    // Plays heartbeat ticks until `ms` have passed; the frames heard are appended to `out`.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += kTickMs) {
            ASSERT_TRUE(Audio::AdvanceNullClock(kTickMs, &out));
            if (core->HeartbeatOn())
                core->Tick();
        }
    }
    int16_t Left(size_t frame) const { return out[frame * 2]; }
    int16_t Right(size_t frame) const { return out[frame * 2 + 1]; }
    size_t Frames() const { return out.size() / 2; }
    // The songs heard, in order: a song starts where its first second begins in the frames.
    std::vector<int> SongStartsHeard() const {
        std::vector<int> songs;
        int16_t previous[2] = {0, 0};
        for (size_t f = 0; f < Frames(); ++f)
            for (int c = 0; c < 2; ++c) {
                const int16_t v = out[f * 2 + size_t(c)];
                if (v != 0 && v / 1000 == 1 && previous[c] / 1000 != 1)
                    songs.push_back((v % 1000) / 100);
                previous[c] = v;
            }
        return songs;
    }

    TSettings settings;
    PlaybackState State;
    LibraryState Library;
    QueueState QueueData;
    QueueRows queue;
    std::unique_ptr<PlayerCore> core;
    std::vector<int> started;
    std::vector<int16_t> out;
};

// bench_playback — the player as it runs in the program: a queue of three generated songs
// played in real time on the null output with crossfade 5 s, tempo 10 %, equalizer,
// pre-amp, echo, reverb and flanger on every deck, the heartbeat ticking every 80 ms.
// Reports the process CPU share while it plays, beside the engine alone playing one deck
// with the same chain. Then the time from the queue double-click to the first frame with
// sound, on the null output's manual clock (the mix of the first 1 ms block included; a
// sound card adds its own buffer on top). Then the silence between two songs of a queue
// that does not crossfade, as the mixer gives it to a sound card (SDL's disk driver, which
// takes the frames at the real rate and writes them to a file), the heartbeat ticking in
// real time. Figures on stdout as `name value unit`.
#include "../support/benchtools.h"
#include "../support/fullchain.h"
#include "audio/engine.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playercore.h"
#include "playback/playbackstate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

using namespace Audio;

namespace {
constexpr int kSongSeconds = 12;
constexpr int kTickMs = 80;

class Queue : public QueuePort {
public:
    int Rows = 1, Current = 1;
    int RowCount() const override { return Rows; }
    int SongAt(int row) const override { return row >= 1 && row < Rows ? row - 1 : -1; }
    int CurrentRow() const override { return Current; }
    void SetCurrentRow(int row) override { Current = row; }
    void MarkPlaying(int) override {}
};

// The longest run of silent frames between the first and the last frame with sound of a
// raw 16-bit stereo capture, in ms. The songs are steady tones: only a gap is silent for
// more than a frame or two.
double LongestSilenceMs(const QByteArray &raw) {
    const auto *samples = reinterpret_cast<const int16_t *>(raw.constData());
    const size_t frames = static_cast<size_t>(raw.size()) / 4;
    auto silent = [&](size_t f) { return std::abs(samples[f * 2]) < 16 && std::abs(samples[f * 2 + 1]) < 16; };
    size_t first = 0, last = frames;
    while (first < last && silent(first))
        ++first;
    while (last > first && silent(last - 1))
        --last;
    size_t longest = 0, run = 0;
    for (size_t f = first; f < last; ++f) {
        run = silent(f) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return 1000.0 * static_cast<double>(longest) / 44100.0;
}

// Three songs of a queue without crossfade, played to the end through SDL's disk driver.
double TrackGapMs(const QTemporaryDir &dir, LibraryState &library, Queue &queue, QueueState &queueData) {
    const QString capture = dir.filePath("capture.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", capture.toLocal8Bit());
    if (!Init(1, 44100, 0)) {
        std::fprintf(stderr, "bench_playback: SDL's disk audio driver does not open\n");
        return -1;
    }
    Settings->Crossfade = false;
    {
        PlaybackState state;
        PlayerCore core(state, queue, library, queueData);
        queue.Current = 1;
        core.PlayRowDblClick();
        auto next = std::chrono::steady_clock::now();
        while (core.HeartbeatOn()) {
            next += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(next);
            core.Tick();
        }
    }
    Free();
    Settings->Crossfade = true;
    QFile file(capture);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return LongestSilenceMs(file.readAll());
}

double Share(double cpu, std::chrono::steady_clock::time_point since) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    return wall > 0 ? 100.0 * cpu / wall : 0;
}
} // namespace

int main() {
    QTemporaryDir dir;
    TSettings settings;
    settings.Crossfade = true;
    settings.FadeTime = 5;
    settings.RepeatMode = 0;
    Settings = &settings;
    Queue queue;
    LibraryState library;
    QueueState queueData;
    std::vector<TSong> &Songs = library.Songs;
    Songs.assign(3, TSong{});
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("song%1.mp3").arg(i), wav = dir.filePath(QString("s%1.wav").arg(i));
        if (!Run("sox",
                 {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(kSongSeconds),
                  "pinknoise", "sine", QString::number(330 + 110 * i), "vol", "0.3"}) ||
            !Run("lame", {"--quiet", "-b", "192", wav, dir.filePath(name)})) {
            std::fprintf(stderr, "bench_playback: sox and lame are needed\n");
            return 1;
        }
        Songs[size_t(i)].Path.Set((dir.path() + "/").toStdString());
        Songs[size_t(i)].FileName.Set(name.toStdString());
        Songs[size_t(i)].Fade = 255;
    }
    library.SongCount = 3;
    queue.Rows = 4;

    // The engine alone: one deck with tempo and the chain, in real time.
    std::fprintf(stderr, "engine alone, real time...\n");
    SetNullClockManual(false);
    Init(0, 44100, 0);
    {
        Handle h = TempoCreate(StreamCreateFile(dir.filePath("song0.mp3").toStdString(), Flag::Decode),
                               Flag::FreeSource | Flag::AutoFree);
        ChannelSetAttribute(h, Attribute::Tempo, 10);
        AddFullChain(h, 1.0f);
        ChannelPlay(h, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double before = ProcessCpuSeconds();
        const auto since = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(6));
        Figure("playback.engine_only_cpu_pct", Share(ProcessCpuSeconds() - before, since), "%");
    }
    Free();

    // The whole player on the same output: the heartbeat drives the queue to its end.
    std::fprintf(stderr, "player, real time (about %d s)...\n", 3 * kSongSeconds);
    Init(0, 44100, 0);
    {
        PlaybackState state;
        PlayerCore core(state, queue, library, queueData);
        core.Ports.ApplyEffects = [](Handle h) { AddFullChain(h, 1.0f); };
        core.TempoPercent = 10;
        const double before = ProcessCpuSeconds();
        const auto since = std::chrono::steady_clock::now();
        core.PlayRowDblClick();
        auto next = since;
        while (core.HeartbeatOn()) {
            next += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(next);
            core.Tick();
        }
        Figure("playback.cpu_pct", Share(ProcessCpuSeconds() - before, since), "%");
    }
    Free();

    // Double-click to the first frame with sound, on the manual clock; median of 15.
    std::fprintf(stderr, "first frame...\n");
    SetNullClockManual(true);
    Init(0, 44100, 0);
    std::vector<double> times;
    {
        PlaybackState state;
        PlayerCore core(state, queue, library, queueData);
        core.Ports.ApplyEffects = [](Handle h) { AddFullChain(h, 1.0f); };
        core.TempoPercent = 10;
        std::vector<int16_t> out;
        for (int run = 0; run < 15; ++run) {
            core.StopClick();
            AdvanceNullFrames(4410);
            queue.Current = 1 + run % 3;
            const auto start = std::chrono::steady_clock::now();
            core.PlayRowDblClick();
            bool heard = false;
            for (int block = 0; block < 1000 && !heard; ++block) {
                out.clear();
                AdvanceNullFrames(44, &out);
                heard = std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; });
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (heard)
                times.push_back(ms);
        }
    }
    Free();
    if (times.empty()) {
        std::fprintf(stderr, "bench_playback: no sound came out\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    Figure("playback.first_frame_ms", times[times.size() / 2], "ms");

    // Steady tones, lossless, so that only the player can put silence between them.
    std::fprintf(stderr, "gap between songs (about 9 s)...\n");
    LibraryState tones;
    tones.Songs.assign(3, TSong{});
    for (int i = 0; i < 3; ++i) {
        const QString name = QString("tone%1.flac").arg(i);
        if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", dir.filePath(name), "synth", "3", "sine",
                         QString::number(330 + 110 * i), "vol", "0.3"})) {
            std::fprintf(stderr, "bench_playback: sox is needed\n");
            return 1;
        }
        tones.Songs[size_t(i)].Path.Set((dir.path() + "/").toStdString());
        tones.Songs[size_t(i)].FileName.Set(name.toStdString());
        tones.Songs[size_t(i)].Fade = 255;
    }
    tones.SongCount = 3;
    const double gap = TrackGapMs(dir, tones, queue, queueData);
    if (gap >= 0)
        Figure("playback.track_gap_ms", gap, "ms");
    Settings = nullptr;
    return 0;
}

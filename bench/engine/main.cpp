// bench_engine — renders a 5-minute 44.1 kHz stereo MP3 and FLAC offline through the
// engine and compares the CPU time with `ffmpeg -i FILE -f null -` on the same file:
// decode only; + tempo 10 %; + the full effect chain; two decks crossfading. Then plays
// in real time on the null output and reports the CPU share. Then, on a sound card
// opened through SDL at the default settings (SDL's dummy driver, which takes the frames
// at the real rate): the length of the mixer's calls, the 99th percentile of one call while
// two decks crossfade with tempo and the full chain, and the time from a pause or a
// volume change to the first call that gives the changed output; and from a change of
// tempo to the first call whose output runs at the new tempo (on a tone whose loudness
// rises evenly through the song, so each call's peak tells how far into the song it is).
// Figures on stdout as `name value unit`, progress on stderr.
#include "../support/benchtools.h"
#include "../support/fullchain.h"
#include "audio/engine.h"
#include "audio/mixprobe.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

using namespace Audio;

namespace {
constexpr double kSeconds = 300;

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best of three runs, as the machine may be busy with other work.
double BestOf(const std::function<double()> &measure) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, measure());
    return best;
}

double FfmpegCpu(const QString &file) {
    return BestOf([&] {
        double before = ChildrenCpuSeconds();
        Run("ffmpeg", {"-v", "error", "-nostdin", "-threads", "1", "-i", file, "-f", "null", "-"});
        return ChildrenCpuSeconds() - before;
    });
}

Handle Deck(const QString &file, float tempo, bool chain) {
    Handle h =
        TempoCreate(StreamCreateFile(file.toStdString(), Flag::Decode), Flag::FreeSource | Flag::AutoFree);
    ChannelSetAttribute(h, Attribute::Tempo, tempo);
    if (chain)
        AddFullChain(h, 1.2f);
    ChannelPlay(h, false);
    return h;
}

// Mixes on the manual clock until every given deck has ended; returns the CPU seconds.
double RenderCpu(const std::function<std::vector<Handle>()> &start) {
    return BestOf([&] {
        SetNullClockManual(true);
        Init(0, 44100, 0);
        double before = ProcessCpuSeconds();
        std::vector<Handle> decks = start();
        auto playing = [&] {
            for (Handle h : decks)
                if (ChannelIsActive(h) != ActiveState::Stopped)
                    return true;
            return false;
        };
        while (playing())
            AdvanceNullFrames(44100);
        double cpu = ProcessCpuSeconds() - before;
        Free();
        return cpu;
    });
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[at];
}

// Milliseconds from `change` (run at the returned start) to the end of the first mix
// call after it whose output passes `changed`.
double ControlLatencyMs(const std::function<void()> &change, const std::function<bool(int)> &changed) {
    MixProbe::Take();
    int64_t start = NowNs();
    change();
    for (int wait = 0; wait < 2000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const MixProbe::Call &call : MixProbe::Take())
            if (call.EndNs > start && changed(call.Peak))
                return (call.EndNs - start) / 1e6;
    }
    return 2000;
}

// The figures of a sound card at the default settings, through SDL's dummy driver.
void DeviceFigures(const QString &file) {
    std::fprintf(stderr, "sound card (SDL dummy driver)...\n");
    if (!Init(1, 44100, 0)) {
        std::fprintf(stderr, "bench_engine: SDL's dummy audio driver does not open\n");
        return;
    }
    MixProbe::Enable(true);
    // Two decks crossfading with tempo and the full chain, read from disk.
    Handle out = Deck(file, 10, true), in = Deck(file, 10, true);
    ChannelSetAttribute(in, Attribute::Volume, 0);
    ChannelSlideAttribute(out, Attribute::Volume, 0, 8000);
    ChannelSlideAttribute(in, Attribute::Volume, 1, 8000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    MixProbe::Take();
    std::this_thread::sleep_for(std::chrono::seconds(6));
    std::vector<double> periods, durations;
    for (const MixProbe::Call &call : MixProbe::Take()) {
        periods.push_back(1000.0 * static_cast<double>(call.Frames) / 44100.0);
        durations.push_back(call.DurationNs / 1000.0);
    }
    StreamFree(out);
    StreamFree(in);
    Figure("engine.device_block_ms", Percentile(periods, 0.5), "ms");
    Figure("engine.callback_p99_us", Percentile(durations, 0.99), "us");
    Figure("engine.callback_max_us", Percentile(durations, 1.0), "us");

    // Pausing and changing the volume of a playing deck, and back, ten times each.
    Handle h = StreamCreateFile(file.toStdString(), 0);
    ChannelPlay(h, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> latencies;
    auto silent = [](int peak) { return peak == 0; };
    auto sounding = [](int peak) { return peak > 0; };
    for (int round = 0; round < 10; ++round) {
        latencies.push_back(ControlLatencyMs([&] { ChannelPause(h); }, silent));
        ControlLatencyMs([&] { ChannelPlay(h, false); }, sounding);
        latencies.push_back(ControlLatencyMs([&] { ChannelSetAttribute(h, Attribute::Volume, 0); }, silent));
        ControlLatencyMs([&] { ChannelSetAttribute(h, Attribute::Volume, 1); }, sounding);
    }
    MixProbe::Enable(false);
    Free();
    Figure("engine.control_latency_ms", Percentile(latencies, 0.5), "ms");
    Figure("engine.control_latency_max_ms", Percentile(latencies, 1.0), "ms");
}

// From a change of tempo (0 to +100 %) to the end of the first mix call whose output has
// run ahead of the old tempo by kAheadMs of the song: the call's peak climbs at twice its
// old rate from the moment the new tempo is heard. The figure includes the few ms the
// output needs to get that far ahead, so it is an upper bound.
void TempoLatencyFigure(const QString &rising, double risingSeconds) {
    constexpr double kAheadMs = 4;
    if (!Init(1, 44100, 0)) {
        std::fprintf(stderr, "bench_engine: SDL's dummy audio driver does not open\n");
        return;
    }
    MixProbe::Enable(true);
    std::vector<double> latencies;
    const double perMs = 32768.0 * 0.95 / (risingSeconds * 1000); // the peak's rise per ms of song
    for (int round = 0; round < 7; ++round) {
        Handle h = TempoCreate(StreamCreateFile(rising.toStdString(), Flag::Decode),
                               Flag::FreeSource | Flag::AutoFree);
        ChannelPlay(h, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        MixProbe::Take();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<MixProbe::Call> before = MixProbe::Take();
        const int64_t start = NowNs();
        ChannelSetAttribute(h, Attribute::Tempo, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        std::vector<MixProbe::Call> after = MixProbe::Take();
        StreamFree(h);
        if (before.size() < 4)
            continue;
        // The old tempo's line through the calls before the change, least squares.
        double n = 0, st = 0, sp = 0, stt = 0, stp = 0;
        for (const MixProbe::Call &call : before) {
            const double t = (call.EndNs - start) / 1e6;
            n += 1, st += t, sp += call.Peak, stt += t * t, stp += t * call.Peak;
        }
        const double slope = (n * stp - st * sp) / (n * stt - st * st), offset = (sp - slope * st) / n;
        double latency = 1000;
        for (const MixProbe::Call &call : after) {
            const double t = (call.EndNs - start) / 1e6;
            if (call.Peak - (offset + slope * t) > kAheadMs * perMs) {
                latency = t;
                break;
            }
        }
        latencies.push_back(latency);
    }
    MixProbe::Enable(false);
    Free();
    Figure("engine.tempo_latency_ms", Percentile(latencies, 0.5), "ms");
    Figure("engine.tempo_latency_max_ms", Percentile(latencies, 1.0), "ms");
}

} // namespace

int main() {
    // A sound card is opened through SDL's dummy driver, which needs no hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    QTemporaryDir dir;
    QString wav = dir.filePath("source.wav"), mp3 = dir.filePath("song.mp3"),
            flac = dir.filePath("song.flac");
    std::fprintf(stderr, "making a 5-minute test song...\n");
    // Music-like material: two tones over quiet pink noise, with a slow tremolo.
    if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", QString::number(kSeconds),
                     "pinknoise", "sine", "440", "vol", "0.3", "tremolo", "3", "40"}) ||
        !Run("lame", {"--quiet", "-b", "192", wav, mp3}) || !Run("flac", {"-s", "-f", "-o", flac, wav})) {
        std::fprintf(stderr, "bench_engine: sox, lame and flac are needed\n");
        return 1;
    }
    for (const auto &[format, file] : {std::pair{"mp3", mp3}, std::pair{"flac", flac}}) {
        std::fprintf(stderr, "%s: ffmpeg...\n", format);
        double ffmpeg = FfmpegCpu(file);
        std::fprintf(stderr, "%s: engine...\n", format);
        double decode = RenderCpu([&] {
            Handle h = StreamCreateFile(file.toStdString(), Flag::AutoFree);
            ChannelPlay(h, false);
            return std::vector<Handle>{h};
        });
        double tempo = RenderCpu([&] { return std::vector<Handle>{Deck(file, 10, false)}; });
        double chain = RenderCpu([&] { return std::vector<Handle>{Deck(file, 10, true)}; });
        double crossfade = RenderCpu([&] {
            Handle out = Deck(file, 0, false), in = Deck(file, 0, false);
            ChannelSetAttribute(in, Attribute::Volume, 0);
            ChannelSlideAttribute(out, Attribute::Volume, 0, static_cast<uint32_t>(kSeconds * 1000));
            ChannelSlideAttribute(in, Attribute::Volume, 1, static_cast<uint32_t>(kSeconds * 1000));
            return std::vector<Handle>{out, in};
        });
        std::string f = format;
        Figure("engine.ffmpeg_cpu_s." + f, ffmpeg, "s");
        Figure("engine.decode_cpu_s." + f, decode, "s");
        Figure("engine.tempo_cpu_s." + f, tempo, "s");
        Figure("engine.chain_cpu_s." + f, chain, "s");
        Figure("engine.crossfade_cpu_s." + f, crossfade, "s");
        Figure("engine.decode_x_realtime." + f, kSeconds / decode, "x");
        Figure("engine.tempo_x_realtime." + f, kSeconds / tempo, "x");
        Figure("engine.chain_x_realtime." + f, kSeconds / chain, "x");
        Figure("engine.crossfade_x_realtime." + f, kSeconds / crossfade, "x");
        Figure("engine.decode_vs_ffmpeg." + f, decode / ffmpeg, "ratio");
        Figure("engine.tempo_vs_ffmpeg." + f, tempo / ffmpeg, "ratio");
        Figure("engine.chain_vs_ffmpeg." + f, chain / ffmpeg, "ratio");
        Figure("engine.crossfade_vs_ffmpeg." + f, crossfade / ffmpeg, "ratio");
    }

    std::fprintf(stderr, "real time on the null output...\n");
    SetNullClockManual(false);
    Init(0, 44100, 0);
    Handle h = StreamCreateFile(mp3.toStdString(), Flag::AutoFree);
    ChannelPlay(h, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double cpuBefore = ProcessCpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double cpu = ProcessCpuSeconds() - cpuBefore;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    Free();
    Figure("engine.realtime_cpu_pct", 100.0 * cpu / wall, "%");
    DeviceFigures(mp3);
    // A 440 Hz tone rising evenly from silence to 0.95 over its length.
    constexpr double kRisingSeconds = 4;
    const QString rising = dir.filePath("rising.flac");
    if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", rising, "synth", QString::number(kRisingSeconds),
                     "sine", "440", "vol", "0.95", "fade", "t", QString::number(kRisingSeconds)})) {
        std::fprintf(stderr, "bench_engine: sox is needed\n");
        return 1;
    }
    TempoLatencyFigure(rising, kRisingSeconds);
    return 0;
}

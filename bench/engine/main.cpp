// bench_engine — renders a 5-minute 44.1 kHz stereo MP3 and FLAC offline through the
// engine and compares the CPU time with `ffmpeg -i FILE -f null -` on the same file:
// decode only; + tempo 10 %; + the full effect chain; two decks crossfading. Then plays
// in real time on the null output and reports the CPU share. Figures on stdout as
// `name value unit`, progress on stderr.
#include "../support/benchtools.h"
#include "../support/fullchain.h"
#include "audio/engine.h"

#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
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

} // namespace

int main() {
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
    return 0;
}

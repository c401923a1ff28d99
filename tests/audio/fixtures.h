// fixtures.h — test audio made at test time: exact PCM written as WAV, then encoded by
// the real command-line encoders into the test's temporary folder.
#pragma once
#include "audio/engine.h"
#include "support/fixturecache.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Fixture {

// The folder's tests play through SDL's dummy driver, which takes the frames at the real
// rate with or without a sound card. Chosen before the first test: SDL keeps the driver it
// found when its audio was first set up, by whichever test that was.
class DummySoundCard : public ::testing::Environment {
public:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};
inline ::testing::Environment *const kDummySoundCard = ::testing::AddGlobalTestEnvironment(new DummySoundCard);

using Pcm = std::vector<int16_t>; // interleaved

inline bool WriteWav(const QString &path, int rate, int channels, const Pcm &pcm) {
    QByteArray bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    bytes.append("RIFF");
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    bytes.append("data");
    u32(dataBytes);
    bytes.append(reinterpret_cast<const char *>(pcm.data()), static_cast<qsizetype>(dataBytes));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A sine of `hz` at `amplitude` (1 = full scale) on every channel, or only the left one.
inline Pcm Sine(int rate, int channels, double seconds, double hz, double amplitude = 1.0,
                bool leftOnly = false) {
    auto frames = static_cast<int64_t>(seconds * rate);
    Pcm pcm(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(i * channels + c)] = (leftOnly && c > 0) ? int16_t(0) : v;
    }
    return pcm;
}

// Stereo frames that name their own index: left the low 15 bits, right the rest
// (negated), so order, duplicates and swapped sides all show.
inline Pcm Ramp(int64_t frames) {
    Pcm pcm(static_cast<size_t>(frames * 2));
    for (int64_t i = 0; i < frames; ++i) {
        pcm[static_cast<size_t>(i * 2)] = static_cast<int16_t>(i & 0x7FFF);
        pcm[static_cast<size_t>(i * 2 + 1)] = static_cast<int16_t>(-1 - (i >> 15));
    }
    return pcm;
}
inline int64_t RampIndex(int16_t left, int16_t right) {
    return (static_cast<int64_t>(-1 - right) << 15) | left;
}

// A DSDIFF (.dff) file of `seconds` of 1-bit stereo at 2.8224 MHz (an idle pattern);
// no encoder makes these, so it is built here.
inline bool WriteDff(const QString &path, double seconds) {
    auto be = [](QByteArray &b, uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto chunk = [&](const char *id, const QByteArray &data) {
        QByteArray b(id, 4);
        be(b, static_cast<uint64_t>(data.size()), 8);
        b += data;
        if (data.size() % 2)
            b.append('\0');
        return b;
    };
    QByteArray fs, channels, version;
    be(fs, 2822400, 4);
    be(channels, 2, 2);
    channels += "SLFTSRGT";
    be(version, 0x01050000, 4);
    QByteArray compression("DSD ");
    compression.append(static_cast<char>(14));
    compression += "not compressed";
    QByteArray prop =
        QByteArray("SND ") + chunk("FS  ", fs) + chunk("CHNL", channels) + chunk("CMPR", compression);
    auto bytesPerChannel = static_cast<qsizetype>(seconds * 2822400 / 8);
    QByteArray body = QByteArray("DSD ") + chunk("FVER", version) + chunk("PROP", prop) +
                      chunk("DSD ", QByteArray(bytesPerChannel * 2, static_cast<char>(0x69)));
    QByteArray file("FRM8");
    be(file, static_cast<uint64_t>(body.size()), 8);
    file += body;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// Encodes `wav` to `out` with the encoder that suits its extension (or ffmpeg); an encode of
// the same bytes made before in this build tree is copied instead.
inline bool Encode(const QString &wav, const QString &out, const QString &how) {
    auto run = [&out](const QString &program, const QStringList &arguments) {
        return fixturecache::Run(program, arguments, out);
    };
    if (how == "flac")
        return run("flac", {"-s", "-f", "-o", out, wav});
    if (how == "lame")
        return run("lame", {"--quiet", "-b", "128", wav, out});
    if (how == "lame-noinfo")
        return run("lame", {"--quiet", "-t", "-b", "128", wav, out});
    if (how == "oggenc")
        return run("oggenc", {"-Q", "-o", out, wav});
    if (how == "opusenc")
        return run("opusenc", {"--quiet", wav, out});
    if (how == "alac")
        return run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "alac", out});
    if (how == "aac")
        return run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", out});
    if (how == "wma")
        return run("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", out});
    return false;
}

// ffmpeg's own decode of `file` as 16-bit stereo, its `options` (a rate, a resampler)
// before the output; empty when ffmpeg fails.
// A decode of the same bytes made before in this build tree is read back instead.
inline Pcm FfmpegPcm(const QString &file, const QStringList &options) {
    const QByteArray bytes = fixturecache::Output(
        "ffmpeg", QStringList{"-v", "error", "-i", file} + options + QStringList{"-f", "s16le", "-ac", "2", "-"});
    Pcm pcm(static_cast<size_t>(bytes.size()) / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    return pcm;
}

// Reads a decode stream to its end with GetData blocks of 10000 bytes.
inline Pcm ReadAll(Audio::Handle stream) {
    Pcm pcm;
    std::vector<int16_t> block(5000);
    while (true) {
        int32_t got = Audio::ChannelGetData(stream, block.data(), 10000);
        if (got <= 0)
            break;
        pcm.insert(pcm.end(), block.begin(), block.begin() + got / 2);
    }
    return pcm;
}

// Every test plays on the null output with the manual clock, at 44.1 kHz.
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
    }
    void TearDown() override { Audio::Free(); }
    QString Path(const QString &name) const { return dir.filePath(name); }
    std::string Wav(const QString &name, int rate, int channels, const Pcm &pcm) {
        QString path = Path(name);
        EXPECT_TRUE(WriteWav(path, rate, channels, pcm));
        return path.toStdString();
    }
    QTemporaryDir dir;
};

inline double Rms(const int16_t *samples, size_t count, size_t stride = 1) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < count; i += stride, ++n)
        sum += static_cast<double>(samples[i]) * samples[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0.0;
}

// The level of the quietest 10 ms window (RMS over all channels, 1 = full scale) of
// interleaved `pcm`; a dropout or a fade-in shows as a value far below the source's level.
inline double QuietestWindow(const Pcm &pcm, int channels, int rate) {
    const size_t window = static_cast<size_t>(rate / 100 * channels);
    double quietest = 1e9;
    for (size_t at = 0; at + window <= pcm.size(); at += window / 2)
        quietest = std::min(quietest, Rms(pcm.data() + at, window));
    return pcm.size() < window ? 0.0 : quietest;
}

inline int Peak(const int16_t *samples, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}
inline int Peak(const Pcm &pcm) {
    return Peak(pcm.data(), pcm.size());
}

// The largest difference between `a` and `b` over their common length.
inline int MaxDifference(const int16_t *a, const int16_t *b, size_t count) {
    int most = 0;
    for (size_t i = 0; i < count; ++i)
        most = std::max(most, std::abs(static_cast<int>(a[i]) - b[i]));
    return most;
}

// Reads `frames` frames (fewer at the end) from a stereo decode stream.
inline Pcm ReadFrames(Audio::Handle stream, int64_t frames) {
    Pcm pcm(static_cast<size_t>(frames * 2));
    int64_t done = 0;
    while (done < frames) {
        int32_t got = Audio::ChannelGetData(stream, pcm.data() + done * 2,
                                            static_cast<uint32_t>(std::min<int64_t>(frames - done, 4096) * 4));
        if (got <= 0)
            break;
        done += got / 4;
    }
    pcm.resize(static_cast<size_t>(done * 2));
    return pcm;
}

} // namespace Fixture

// A change of tempo on a stream that decodes ahead is heard at once, pitch kept, with no
// source frame skipped or heard twice: the frames already stretched at the old tempo are
// made again from the next frame heard. The source is a tone whose loudness rises evenly
// with its time, so the peak of each mixed block tells how far through the source it is.
#include "audio/channel.h"
#include "audio/decoders/filedecoder.h"
#include "audio/fixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace tempochange_test {

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 50; // 20 ms
constexpr double kSeconds = 10;

// 0.05 at the start to 0.95 at the end, 440 Hz.
double Loudness(double seconds) {
    return 0.05 + 0.9 * seconds / kSeconds;
}

struct TempoCase {
    const char *name;
    float from, to; // percent
};

void PrintTo(const TempoCase &c, std::ostream *os) {
    *os << c.name;
}

class TempoChange : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TempoChange, IsHeardAtOnceWithoutASkip) {
    const TempoCase &c = GetParam();
    QTemporaryDir dir;
    const auto frames = static_cast<int64_t>(kSeconds * kRate);
    Fixture::Pcm pcm(static_cast<size_t>(frames * 2));
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto v = static_cast<int16_t>(std::lround(32767 * Loudness(t) * std::sin(2 * M_PI * 440 * t)));
        pcm[static_cast<size_t>(i * 2)] = pcm[static_cast<size_t>(i * 2 + 1)] = v;
    }
    const QString path = dir.filePath("rising.wav");
    ASSERT_TRUE(Fixture::WriteWav(path, kRate, 2, pcm));
    auto decoder = Audio::FileDecoder::Open(path.toStdString());
    ASSERT_TRUE(decoder);
    auto file = std::make_shared<Audio::Channel>(1, Audio::Flag::Decode, 0, std::move(decoder));
    Audio::Channel tempo(2, 0, 0, Audio::Channel::Kind::Tempo, file, 0);
    ASSERT_TRUE(tempo.SetAttribute(Audio::Attribute::Tempo, c.from));
    tempo.SetAhead(true, kRate / 2); // half a second ahead, as the engine holds by default
    ASSERT_TRUE(tempo.Play(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the worker fills up

    std::vector<int> peaks;
    std::vector<float> sum(kBlock * 2);
    int64_t clock = 0;
    auto mix = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            tempo.MixInto(sum.data(), kBlock, kRate, clock);
            clock += kBlock;
            float peak = 0;
            for (float v : sum)
                peak = std::max(peak, std::abs(v));
            peaks.push_back(static_cast<int>(std::lround(peak * 32768)));
            // Faster than real time, slow enough for the worker to keep up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    mix(30);
    const size_t change = peaks.size();
    ASSERT_TRUE(tempo.SetAttribute(Audio::Attribute::Tempo, c.to));
    mix(40);

    // The rise per block before, and from 40 ms after the change on.
    const double perBlock = 32768 * 0.9 / kSeconds * kBlock / kRate;
    auto rise = [&](size_t from, size_t to) { return double(peaks[to] - peaks[from]) / double(to - from) / perBlock; };
    const double speedBefore = 1 + c.from / 100, speedAfter = 1 + c.to / 100;
    EXPECT_NEAR(rise(5, change - 1), speedBefore, 0.15 * speedBefore);
    EXPECT_NEAR(rise(change + 2, peaks.size() - 1), speedAfter, 0.15 * speedAfter);
    // No jump forward (a skip) nor back (frames heard twice) anywhere around the change.
    for (size_t b = change - 5; b + 1 < peaks.size(); ++b) {
        const double step = (peaks[b + 1] - peaks[b]) / perBlock;
        EXPECT_LT(step, 3 * std::max(speedBefore, speedAfter)) << "block " << b;
        EXPECT_GT(step, -1.0) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TempoChange,
                         ::testing::Values(TempoCase{"FromNormalToFaster", 0, 50},
                                           TempoCase{"FasterStill", 10, 100},
                                           TempoCase{"BackToNormal", 50, 0},
                                           TempoCase{"Slower", 0, -40}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace tempochange_test

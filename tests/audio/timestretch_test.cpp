// The stretch stage on its own: at the end of the input a flush gives exactly the frames
// the input stands for at the tempo, however long the input was, and a clear starts over,
// with the new speed heard soon after.
#include "audio/decoders/timestretch.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace timestretch_test {

using Audio::TimeStretch;

namespace {
constexpr int64_t kBlock = 2048;

std::vector<float> Tone(int64_t frames) {
    std::vector<float> tone(static_cast<size_t>(frames * 2));
    for (int64_t i = 0; i < frames; ++i)
        tone[static_cast<size_t>(i * 2)] = tone[static_cast<size_t>(i * 2 + 1)] =
            0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 44100));
    return tone;
}

int64_t TakeAll(TimeStretch &stretch) {
    std::vector<float> out(static_cast<size_t>(kBlock * 2));
    int64_t taken = 0;
    while (int64_t got = stretch.Receive(out.data(), kBlock))
        taken += got;
    return taken;
}

// Fed in blocks as a tempo stream feeds it, taking out what is ready after each; then flushed.
int64_t StretchAll(TimeStretch &stretch, int64_t frames) {
    const std::vector<float> tone = Tone(frames);
    int64_t taken = 0;
    for (int64_t at = 0; at < frames; at += kBlock) {
        stretch.Put(tone.data() + at * 2, std::min(kBlock, frames - at));
        taken += TakeAll(stretch);
    }
    stretch.Flush();
    return taken + TakeAll(stretch);
}
} // namespace

struct FlushCase {
    double ratio;
    int64_t frames;
};
class StretchFlush : public ::testing::TestWithParam<FlushCase> {};

TEST_P(StretchFlush, GivesTheFramesTheInputStandsFor) {
    TimeStretch stretch(44100, 2);
    stretch.SetTempo(GetParam().ratio);
    EXPECT_EQ(StretchAll(stretch, GetParam().frames),
              std::llround(static_cast<double>(GetParam().frames) / GetParam().ratio));
}

// Shorter than one stretched piece, a few pieces, many; slowest, slower, faster, fastest.
INSTANTIATE_TEST_SUITE_P(
    TimeStretch, StretchFlush,
    ::testing::Values(FlushCase{1.1, 300}, FlushCase{1.1, 44100}, FlushCase{0.5, 300}, FlushCase{0.5, 100000},
                      FlushCase{1.6, 100000}, FlushCase{0.05, 2000}, FlushCase{51.0, 441000}),
    CaseNamer([](const auto &c) { return "ratio_" + CaseText(c.ratio) + "_frames_" + CaseText(c.frames); }));

TEST(TimeStretch, ClearDropsWhatItHeldAndStartsOver) {
    TimeStretch stretch(44100, 2);
    stretch.SetTempo(1.3);
    const std::vector<float> tone = Tone(20000);
    stretch.Put(tone.data(), 20000);
    ASSERT_GT(stretch.Ready(), 0);
    stretch.Clear();
    EXPECT_EQ(stretch.Ready(), 0);
    EXPECT_EQ(StretchAll(stretch, 44100), std::llround(44100 / 1.3));
}

namespace {
// A sweep whose pitch tells the source time: 400 Hz at its start, a hertz more each
// millisecond, so each period of the stretched output says which of the source it is.
std::vector<float> Sweep(int64_t frames) {
    std::vector<float> sweep(static_cast<size_t>(frames * 2));
    double phase = 0;
    for (int64_t i = 0; i < frames; ++i) {
        const double seconds = static_cast<double>(i) / 44100;
        phase += 2 * M_PI * (400 + 1000 * seconds) / 44100;
        sweep[static_cast<size_t>(i * 2)] = sweep[static_cast<size_t>(i * 2 + 1)] =
            0.5f * static_cast<float>(std::sin(phase));
    }
    return sweep;
}

// The output milliseconds after which the stretched sweep stays more than 5 ms of source
// ahead of the output's own time up to 150 ms; -1 when it never does.
double AheadAfterMs(const std::vector<float> &out) {
    std::vector<std::pair<double, double>> periods; // (middle, output ms - source ms)
    double last = -1;
    for (size_t i = 1; i < out.size() / 2; ++i)
        if (out[(i - 1) * 2] < 0 && out[i * 2] >= 0) {
            const double at = static_cast<double>(i) - out[i * 2] / (out[i * 2] - out[(i - 1) * 2]);
            if (last >= 0) {
                const double hz = 44100 / (at - last), middle = (at + last) / 2 / 44.1;
                periods.emplace_back(middle, hz - 400 - middle);
            }
            last = at;
        }
    double from = -1;
    for (const auto &[middle, ahead] : periods) {
        if (middle > 150)
            break;
        if (ahead <= 5)
            from = -1;
        else if (from < 0)
            from = middle;
    }
    return from;
}

struct StartCase {
    const char *name;
    double ratio;
};
class StretchStart : public ::testing::TestWithParam<StartCase> {};
} // namespace

// A new tempo starts the stretch over (from a clear); the first piece plays at the source's
// own speed, so its length is how late the new speed is heard. 5 ms ahead takes 20 ms of
// sound a quarter faster at the least.
TEST_P(StretchStart, RunsAheadOfTheSourceWithinFortyMilliseconds) {
    TimeStretch stretch(44100, 2);
    stretch.SetTempo(1.3);
    const std::vector<float> sweep = Sweep(44100);
    stretch.Put(sweep.data(), 8000);
    TakeAll(stretch);
    stretch.Clear();
    stretch.SetTempo(GetParam().ratio);
    std::vector<float> out, block(static_cast<size_t>(kBlock * 2));
    for (int64_t at = 0; at + kBlock <= 22050; at += kBlock) {
        stretch.Put(sweep.data() + at * 2, kBlock);
        while (int64_t got = stretch.Receive(block.data(), kBlock))
            out.insert(out.end(), block.begin(), block.begin() + got * 2);
    }
    const double ms = AheadAfterMs(out);
    EXPECT_GE(ms, 0) << "never ahead";
    EXPECT_LE(ms, 40);
}

INSTANTIATE_TEST_SUITE_P(TimeStretch, StretchStart,
                         ::testing::Values(StartCase{"AQuarterFaster", 1.25}, StartCase{"HalfAsFastAgain", 1.5},
                                           StartCase{"TwiceAsFast", 2.0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace timestretch_test

// The stretch stage on its own: at the end of the input a flush gives exactly the frames
// the input stands for at the tempo, however long the input was, and a clear starts over.
#include "audio/decoders/timestretch.h"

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
INSTANTIATE_TEST_SUITE_P(TimeStretch, StretchFlush,
                         ::testing::Values(FlushCase{1.1, 300}, FlushCase{1.1, 44100}, FlushCase{0.5, 300},
                                           FlushCase{0.5, 100000}, FlushCase{1.6, 100000}, FlushCase{0.05, 2000},
                                           FlushCase{51.0, 441000}));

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

} // namespace timestretch_test

// The meter panel's arithmetic: which LEDs light and in what colour, where the needle
// points, how high a spectrum bar stands, and the order of the modes.
#include "audio/meter.h"
#include "playback/vumeter.h"
#include "support/casename.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vumeter_test {

namespace {

// The levels sit on both sides of a threshold: 500 lights nothing and 501 lights LED 1, 12000
// lights five and 12001 six. A level equal to a threshold therefore leaves its LED dark.
struct LedCase {
    uint32_t level;
    int lit; // LEDs 1..lit light, the rest stay dark
};
class LedBars : public ::testing::TestWithParam<LedCase> {};
TEST_P(LedBars, LightEveryLedWhoseThresholdTheLevelExceeds) {
    // LEDs count from 1, and every one is checked, so a gap in the lit run fails as well as a
    // wrong total.
    for (int led = 1; led <= Vu::kLeds; ++led)
        EXPECT_EQ(Vu::LedLit(led, GetParam().level), led <= GetParam().lit) << "LED " << led;
}
INSTANTIATE_TEST_SUITE_P(Levels, LedBars,
                         ::testing::Values(LedCase{0, 0}, LedCase{500, 0}, LedCase{501, 1}, LedCase{2001, 2},
                                           LedCase{12000, 5}, LedCase{12001, 6}, LedCase{32000, 10},
                                           LedCase{32768, 11}, LedCase{36000, 11}),
                         CaseNamer([](const auto &c) { return "level" + CaseText(c.level); }));

// The cases take both ends of each colour band: 1 to 6, 7 to 10, and 11 to 12. Moving a border by
// one LED changes the colour of 6, 7, 10 or 11.
TEST(LedColours, ThreeBandsLitAndDark) {
    struct {
        int led;
        Vu::Rgb lit, dark;
    } const cases[] = {{1, {0, 255, 0}, {158, 192, 158}},  {6, {0, 255, 0}, {158, 192, 158}},
                       {7, {0, 189, 0}, {118, 139, 118}},  {10, {0, 189, 0}, {118, 139, 118}},
                       {11, {255, 0, 0}, {172, 120, 120}}, {12, {255, 0, 0}, {172, 120, 120}}};
    for (const auto &c : cases) {
        EXPECT_EQ(Vu::LedColour(c.led, true), c.lit) << c.led;
        EXPECT_EQ(Vu::LedColour(c.led, false), c.dark) << c.led;
    }
}

// Two equal levels of 32768 give 32768 div 650 = 50 each with no difference to add, so (50 + 50) /
// 2 + 3 = 53.
TEST(Needle, FormulaAndItsExamples) {
    // NeedleValue reads and writes this previous value, so it goes back to 0 before each
    // independent example; otherwise the earlier result could bend the next one.
    uint8_t last = 0;
    EXPECT_EQ(Vu::NeedleValue(65535, 65535, last), 4) << "no level: at rest";
    last = 0;
    const int n = Vu::NeedleValue(32768, 32768, last);
    EXPECT_EQ(n, 53);
    EXPECT_EQ(last, 53);
    // For 53 the moving end is at X 56, three more than the value, while 94, 94 is the other end
    // of the line.
    const Vu::NeedleLine line = Vu::NeedleAt(n);
    EXPECT_EQ(line.X1, 94);
    EXPECT_EQ(line.Y1, 94);
    EXPECT_EQ(line.X2, 56);
    EXPECT_EQ(line.Y2, 18);
    // A one-sided level adds its difference: (30000 div 650) + (30000 div 300) = 46 + 100.
    last = 0;
    EXPECT_EQ(Vu::NeedleValue(30000, 0, last), 146 / 2 + 3);
}

// Here the previous value is carried from call to call on purpose. The first silent call gives the
// formula's bare 3, then the needle creeps to 13 and stays there, because 13 yields 13 again.
TEST(Needle, SilenceSinksSlowlyAndSettlesAboveRest) {
    uint8_t last = 0;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i)
        seen.push_back(Vu::NeedleValue(0, 0, last));
    EXPECT_EQ(seen, (std::vector<int>{3, 8, 11, 12, 13, 13, 13}));
}

// The pairs 23/24 and 77/78 straddle the breaks between stretches, where Y jumps from 29 to 22 and
// from 14 to 8.
TEST(Needle, HeightInThreeStretchesAndPenPerSkin) {
    const std::pair<int, int> heights[] = {{0, 36}, {23, 29}, {24, 22}, {77, 14}, {78, 8}, {150, 20}};
    for (const auto &[n, y] : heights)
        EXPECT_EQ(Vu::NeedleY(n), y) << n;
    EXPECT_EQ(Vu::NeedlePen(1), (Vu::Rgb{166, 202, 240}));
    EXPECT_EQ(Vu::NeedlePen(2), (Vu::Rgb{128, 128, 128}));
    EXPECT_EQ(Vu::NeedlePen(3), (Vu::Rgb{128, 128, 0}));
}

// The value is the bin times 128. Dividing by 128 is exact in a float, so 2.5 and 3.5 arrive as
// true halves: the first goes down to 2, the second up to 4.
TEST(SpectrumValue, RoundsHalvesToEven) {
    EXPECT_EQ(Vu::SpectrumValue(0.0f), 0);
    EXPECT_EQ(Vu::SpectrumValue(2.5f / 128), 2);
    EXPECT_EQ(Vu::SpectrumValue(3.5f / 128), 4);
    EXPECT_EQ(Vu::SpectrumValue(0.5f), 64);
}

// A bin of 0.6 becomes 76.8, rounded to 77, which goes past the caps. At the bottom, 41 x 1.8 =
// 73.8 rounds up to 74 and 79 - 74 = 5, while the dark part ends at 79 - 60 = 19.
struct BarCase {
    uint8_t position;
    float bin;
    Vu::SpectrumBar want;
};
class SpectrumBars : public ::testing::TestWithParam<BarCase> {};
TEST_P(SpectrumBars, BrightStretchDarkCoreAndPeakByBaseline) {
    const BarCase &c = GetParam();
    // The bar index stays 5, so X is 12 throughout and just the vertical figures vary with
    // position and bin.
    const Vu::SpectrumBar bar = Vu::SpectrumBarAt(5, c.bin, c.position, Vu::kPicturePanelHeight);
    EXPECT_EQ(bar.X, 12);
    EXPECT_EQ(bar.BrightY1, c.want.BrightY1);
    EXPECT_EQ(bar.BrightY2, c.want.BrightY2);
    EXPECT_EQ(bar.DarkY1, c.want.DarkY1);
    EXPECT_EQ(bar.DarkY2, c.want.DarkY2);
    // In all these cases the peak lies at the far end of the bright stretch, BrightY2.
    EXPECT_EQ(bar.Peak, c.want.Peak);
}
// Height 81: baselines 2 (top), 40 (centre), 79 (bottom).
INSTANTIATE_TEST_SUITE_P(Positions, SpectrumBars,
                         ::testing::Values(
                             // A loud bin in the centre: bright +-38, dark core +-33 (trunc(60 / 1.8)).
                             BarCase{Vu::kCentre, 0.6f, {12, 78, 2, 73, 7, 2}},
                             BarCase{Vu::kCentre, 10.0f / 128, {12, 50, 30, 45, 35, 30}},
                             // Bottom: bright min(v,41) x 1.8 rounded up from 79; dark min(v,60).
                             BarCase{Vu::kBottom, 0.6f, {12, 79, 5, 79, 19, 5}},
                             BarCase{Vu::kBottom, 5.0f / 128, {12, 79, 70, 79, 74, 70}},
                             // Top: bright min(v,40) x 1.8 down from 2; dark min(v,70).
                             BarCase{Vu::kTop, 0.6f, {12, 2, 74, 2, 72, 74}},
                             BarCase{Vu::kTop, 5.0f / 128, {12, 2, 11, 2, 7, 11}}),
                         CaseNamer([](const auto &c) {
                             // Each position occurs twice, so the bin has to be part of the name
                             // to keep the test names unique.
                             return "position" + CaseText(int(c.position)) + "_bin" + CaseText(c.bin);
                         }));

// Modes 1 to 3 form the click cycle; 0 and 4 lie outside it and both lead to 1.
TEST(Modes, PanelClickCyclesThroughThreeAndOffGoesToBars) {
    EXPECT_EQ(Vu::NextMode(1), 2);
    EXPECT_EQ(Vu::NextMode(2), 3);
    EXPECT_EQ(Vu::NextMode(3), 1);
    EXPECT_EQ(Vu::NextMode(4), 1);
    EXPECT_EQ(Vu::NextMode(0), 1);
}

// The spectrum the meter reads: a sine on bin k's frequency peaks in bin k.
TEST(Fft, SineOnABinPeaksInThatBin) {
    // Exactly k cycles fit in the 256 frames, so the tone falls on a bin and not between two. Each
    // k must stay below 128, the number of bins.
    for (int k : {3, 17, 64, 100}) {
        std::array<float, 256> frames{};
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = 0.5f * float(std::sin(2 * std::numbers::pi * k * double(i) / 256));
        const std::array<float, 128> bins = Audio::Fft256(frames);
        const auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
        EXPECT_EQ(peak, k);
    }
}

} // namespace

} // namespace vumeter_test

// vumeter.h — the meter panel's arithmetic: the LED bars, the needle and the spectrum bars,
// and the panel's modes. Plain functions, so every formula can be checked without a window.
#pragma once
#include <array>
#include <cstdint>

namespace Vu {

enum Mode : uint8_t { kLedBars = 1, kNeedle = 2, kSpectrum = 3, kOff = 4 };
enum SpectrumPosition : uint8_t { kTop = 1, kCentre = 2, kBottom = 3 };

constexpr int kLeds = 12;
// LED k (1..12) of a channel is lit while the level is greater than its threshold. The last
// one lies above the highest level (32768), so it never lights.
constexpr std::array<uint32_t, kLeds> kLedThresholds = {500,   2000,  4500,  6000,  9000,  12000,
                                                        16000, 20000, 24000, 28000, 32000, 36000};
// A level this high is the reading of a channel that does not play: no level at all.
constexpr uint32_t kNoLevel = 65000;

struct Rgb {
    uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

bool LedLit(int led, uint32_t level); // led 1..12
// The 24 LEDs as bits: the left channel's LEDs 1..12 in bits 0..11, the right channel's in
// bits 12..23; none with no level (65000 or more on the left).
uint32_t LitLeds(uint32_t left, uint32_t right);
Rgb LedColour(int led, bool lit);

// The panel's sizes: the LED bars, and the picture of the needle and the spectrum.
constexpr int kLedPanelWidth = 162, kLedPanelHeight = 42;
constexpr int kPicturePanelWidth = 184, kPicturePanelHeight = 81;

// A click on the panel: 1 -> 2 -> 3 -> 1; anything above 3 (off) becomes 1.
uint8_t NextMode(uint8_t mode);

// The needle. It keeps its last value between redraws: a falling level lets it sink
// slowly (8 is added to the last value first), and no level at all (raw 182 or more,
// from levels of 65000 and up) lays it at rest on 4. Silence settles at 13, above rest.
struct NeedleLine {
    int X1 = 94, Y1 = 94, X2 = 0, Y2 = 0;
};
int NeedleValue(uint32_t left, uint32_t right, uint8_t &last);
int NeedleY(int n);
NeedleLine NeedleAt(int n);
Rgb NeedlePen(int skin); // skins 1..3
// The resting needle drawn on a freshly chosen skin.
constexpr NeedleLine kRestingNeedle{94, 94, 13, 35};
constexpr Rgb kRestingNeedlePen{192, 192, 192};

// One bar of the spectrum: x, a bright (0,255,0) stretch and a dark (0,128,0) core drawn
// over it, each from Y1 to Y2 (either order), and the row of its peak mark.
struct SpectrumBar {
    int X = 0;
    int BrightY1 = 0, BrightY2 = 0, DarkY1 = 0, DarkY2 = 0, Peak = 0;
};
constexpr int kSpectrumBars = 118;
// The bar's height from its bin: the bin times 128, to the nearest integer, halves to even.
int SpectrumValue(float bin);
int SpectrumBaseline(uint8_t position, int height);
SpectrumBar SpectrumBarAt(int i, float bin, uint8_t position, int height);

} // namespace Vu

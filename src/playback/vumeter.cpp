/*
 * Turns channel levels and spectrum bins into LED bits, needle positions and bar coordinates, with
 * no drawing of its own. The functions keep no state: the needle's memory is the caller's last
 * value, which NeedleValue reads and rewrites on each call.
 */
#include "playback/vumeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vu {

bool LedLit(int led, uint32_t level) {
    return led >= 1 && led <= kLeds && level > kLedThresholds[size_t(led - 1)];
}

uint32_t LitLeds(uint32_t left, uint32_t right) {
    // The left level alone decides this. Otherwise left 5000 and right 700 light the left LEDs 1
    // to 3 and the right LED 1, giving 0x1007.
    if (left >= kNoLevel)
        return 0;
    uint32_t bits = 0;
    for (int led = 1; led <= kLeds; ++led) {
        if (LedLit(led, left))
            bits |= 1u << (led - 1);
        if (LedLit(led, right))
            bits |= 1u << (kLeds + led - 1);
    }
    return bits;
}

Rgb LedColour(int led, bool lit) {
    if (led <= 6)
        return lit ? Rgb{0, 255, 0} : Rgb{158, 192, 158};
    if (led <= 10)
        return lit ? Rgb{0, 189, 0} : Rgb{118, 139, 118};
    return lit ? Rgb{255, 0, 0} : Rgb{172, 120, 120};
}

uint8_t NextMode(uint8_t mode) {
    return mode >= 1 && mode < 3 ? uint8_t(mode + 1) : uint8_t(1);
}

int NeedleValue(uint32_t left, uint32_t right, uint8_t &last) {
    // Signed 64-bit values keep the sum from overflowing and let the difference go negative.
    const int64_t l = left, r = right;
    const int raw = int((l + r) / 650 + std::llabs(l - r) / 300);
    int previous = last;
    // Levels 26000 and 13000 give raw 60 + 43 = 103; from last 50 the needle goes to 153 / 2 + 3 =
    // 79. Silence next gives (79 + 8) / 2 + 3 = 46.
    if (previous > raw)
        previous += 8;
    const int n = raw >= 182 ? 4 : (previous + raw) / 2 + 3;
    last = uint8_t(n); // below 182/2 + 3 + 8: always fits
    return n;
}

int NeedleY(int n) {
    if (n < 24)
        return 36 - n / 3;
    if (n < 78)
        return 26 - n / 6;
    return n / 6 - 5;
}

NeedleLine NeedleAt(int n) {
    // The pivot at row 94 lies below the 81-row picture, so only the needle's upper part shows.
    return {94, 94, n + 3, NeedleY(n)};
}

Rgb NeedlePen(int skin) {
    switch (skin) {
    case 1:
        return {166, 202, 240};
    case 3:
        return {128, 128, 0};
    default:
        return {128, 128, 128};
    }
}

int SpectrumValue(float bin) {
    // nearbyint rounds in the current mode, which is to nearest, halves to even.
    return int(std::nearbyint(double(bin) * 128.0));
}

int SpectrumBaseline(uint8_t position, int height) {
    switch (position) {
    case kTop:
        return 2;
    case kBottom:
        return height - 2;
    default:
        return height / 2;
    }
}

SpectrumBar SpectrumBarAt(int i, float bin, uint8_t position, int height) {
    const int v = SpectrumValue(bin);
    const int y0 = SpectrumBaseline(position, height);
    SpectrumBar bar;
    bar.X = 2 * i + 2;
    const auto nearest = [](double x) { return int(std::nearbyint(x)); };
    switch (position) {
    case kTop: {
        // The caps keep bars within 81 rows: at the top, 40 * 1.8 = 72 ends the bright stretch on
        // row 74.
        const int a = std::min(v, 40), b = std::min(v, 70);
        bar.BrightY1 = y0, bar.BrightY2 = y0 + nearest(a * 1.8);
        bar.DarkY1 = y0, bar.DarkY2 = y0 + b;
        bar.Peak = bar.BrightY2;
        break;
    }
    case kBottom: {
        const int a = std::min(v, 41), b = std::min(v, 60);
        bar.BrightY1 = y0, bar.BrightY2 = y0 - nearest(a * 1.8);
        bar.DarkY1 = y0, bar.DarkY2 = y0 - b;
        bar.Peak = bar.BrightY2;
        break;
    }
    default: {
        const int a = std::min(v, 38), b = int(std::min(v, 60) / 1.8);
        bar.BrightY1 = y0 + a, bar.BrightY2 = y0 - a;
        bar.DarkY1 = y0 + b, bar.DarkY2 = y0 - b;
        bar.Peak = y0 - a;
        break;
    }
    }
    return bar;
}

} // namespace Vu

/*
 * Keeps recent stereo frames in a ring and works out peaks and a spectrum. The count of frames
 * ever pushed is the one position held: modulo the ring length it gives the next slot to write,
 * and less `behind` it gives where a read ends. Reads leave that count alone, so they can be
 * repeated. The mono window taken from the ring has the length the transform needs.
 */
#include "audio/meter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace Audio {

void Meter::Clear() {
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    written_ = 0;
}

void Meter::Push(const float *stereo, int64_t frames) {
    // Of a longer push only the newest ring-full is stored, yet the count moves by the whole push:
    // 40000 frames skip 7232, then store 32768.
    if (frames > kFrames) {
        stereo += (frames - kFrames) * 2;
        written_ += frames - kFrames;
        frames = kFrames;
    }
    // At most two runs: up to the ring's end, then from its start.
    size_t at = static_cast<size_t>(written_ % kFrames);
    size_t first = std::min(static_cast<size_t>(frames), static_cast<size_t>(kFrames) - at);
    std::memcpy(ring_.data() + at * 2, stereo, first * 2 * sizeof(float));
    std::memcpy(ring_.data(), stereo + first * 2, (static_cast<size_t>(frames) - first) * 2 * sizeof(float));
    written_ += frames;
}

uint32_t Meter::Level(int frames, int64_t behind) const {
    // `behind` is limited so that the oldest frame asked for is still in the ring: 1024 frames
    // allow at most 31744. Early on `end` may fall below zero; the loop then does not run and both
    // peaks are 0.
    const int64_t end = written_ - std::clamp<int64_t>(behind, 0, kFrames - std::min(frames, kFrames));
    int64_t count = std::min<int64_t>({frames, kFrames, end});
    float left = 0, right = 0;
    for (int64_t i = 1; i <= count; ++i) {
        size_t slot = static_cast<size_t>((end - i) % kFrames) * 2;
        left = std::max(left, std::fabs(ring_[slot]));
        right = std::max(right, std::fabs(ring_[slot + 1]));
    }
    // Full scale gives 32768, which still fits in 16 bits, so the two halves cannot overlap.
    auto scale = [](float v) { return static_cast<uint32_t>(std::lround(std::min(v, 1.0f) * 32768.0f)); };
    return scale(left) | scale(right) << 16;
}

std::array<float, 256> Meter::Last256(int64_t behind) const {
    std::array<float, 256> out{};
    const int64_t end = written_ - std::clamp<int64_t>(behind, 0, kFrames - 256);
    int64_t count = std::min<int64_t>(256, end);
    for (int64_t i = 0; i < count; ++i) {
        size_t slot = static_cast<size_t>((end - count + i) % kFrames) * 2;
        // Filled towards the back: with 100 frames available they land in 156..255, after the
        // zeros.
        out[static_cast<size_t>(256 - count + i)] = 0.5f * (ring_[slot] + ring_[slot + 1]);
    }
    return out;
}

std::array<float, 128> Fft256(const std::array<float, 256> &frames) {
    constexpr int n = 256;
    static const auto tables = [] {
        struct Tables {
            std::array<float, n> window;
            std::array<std::complex<float>, n / 2> twiddle;
        } t;
        for (int i = 0; i < n; ++i)
            t.window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / n));
        for (int i = 0; i < n / 2; ++i)
            t.twiddle[i] = std::polar(1.0f, static_cast<float>(-2.0 * M_PI * i / n));
        return t;
    }();
    // Iterative radix-2 transform on the windowed frames, in bit-reversed order.
    std::array<std::complex<float>, n> x;
    for (int i = 0; i < n; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b)
            r |= ((i >> b) & 1) << (7 - b);
        x[r] = frames[i] * tables.window[i];
    }
    for (int size = 2; size <= n; size *= 2) {
        int half = size / 2, stride = n / size;
        for (int start = 0; start < n; start += size)
            for (int k = 0; k < half; ++k) {
                // Smaller stages step through the same table in wider strides. The upper element
                // is written first, because it needs x[start + k] before the sum changes it.
                std::complex<float> t = tables.twiddle[k * stride] * x[start + k + half];
                x[start + k + half] = x[start + k] - t;
                x[start + k] += t;
            }
    }
    std::array<float, 128> out;
    for (int k = 0; k < 128; ++k)
        out[k] = 2.0f * std::abs(x[k]) / n;
    return out;
}

} // namespace Audio

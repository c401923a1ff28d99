#include "audio/dsp/peakeq.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Audio {

bool PeakEq::SetBand(const PeakEqParams &params) {
    if (params.Band < 0 || params.Band >= kMaxBands || !(params.Center > 0) || !std::isfinite(params.Gain) ||
        params.Gain < -15.0f || params.Gain > 15.0f || !(params.Bandwidth >= 0) || params.Bandwidth > 10.0f ||
        (params.Bandwidth == 0 && !(params.Q > 0)))
        return false;
    auto it = std::find_if(bands_.begin(), bands_.end(),
                           [&](const Band &b) { return b.params.Band == params.Band; });
    if (it == bands_.end()) {
        bands_.push_back({});
        it = bands_.end() - 1;
    }
    it->params = params;
    Design(*it);
    return true;
}

bool PeakEq::GetBand(int band, PeakEqParams *params) const {
    auto it =
        std::find_if(bands_.begin(), bands_.end(), [&](const Band &b) { return b.params.Band == band; });
    if (it == bands_.end() || !params)
        return false;
    *params = it->params;
    return true;
}

// The audio-EQ cookbook peaking filter; its gain at the centre is exactly the band gain.
void PeakEq::Design(Band &band) const {
    const PeakEqParams &p = band.params;
    double nyquist = rate_ / 2.0;
    band.active = p.Gain != 0.0f && p.Center < nyquist * 0.98;
    band.left = AppliesToChannel(p.Channel, 0);
    band.right = AppliesToChannel(p.Channel, 1);
    if (!band.active)
        return;
    double a = std::pow(10.0, p.Gain / 40.0);
    double w0 = 2.0 * M_PI * p.Center / rate_;
    double sinW = std::sin(w0), cosW = std::cos(w0);
    double alpha = p.Bandwidth > 0 ? sinW * std::sinh(std::log(2.0) / 2.0 * p.Bandwidth * w0 / sinW)
                                   : sinW / (2.0 * p.Q);
    double a0 = 1 + alpha / a;
    band.b0 = (1 + alpha * a) / a0;
    band.b1 = -2 * cosW / a0;
    band.b2 = (1 - alpha * a) / a0;
    band.a1 = -2 * cosW / a0;
    band.a2 = (1 - alpha / a) / a0;
}

namespace {
// Two bands side by side, each with both sides: lanes {left, right} of the first band,
// then of the second.
using Quad = double __attribute__((vector_size(32)));
using QuadMask = long long __attribute__((vector_size(32)));
struct StagePair {
    Quad b0, b1, b2, a1, a2, s0, s1;
};

constexpr int kMaxPairs = PeakEq::kMaxBands / 2;

// The wavefront's moving parts: each pair's delays and its output of the previous step.
template <int kPairs> struct Wave {
    Quad s0[kPairs], s1[kPairs], out[kPairs];
};

// Steps `from` to `to` of the wavefront below, over `kPairs` pairs or, with 0, over
// `pairCount`. The moving parts are copied into locals, which a fixed count of pairs keeps
// in registers for the whole block. Inlined into each build of the cascade, so that it is
// compiled for that build's processor.
template <bool kTwoSides, bool kMasked, int kPairs>
[[gnu::always_inline]] inline void CascadeSteps(StagePair *pairs, Quad *out, int pairCount, float *frames,
                                                int64_t count, int64_t from, int64_t to) {
    constexpr int step = kTwoSides ? 2 : 1;
    const int m = kPairs ? kPairs : pairCount;
    const int64_t delay = 2 * m - 1;
    Wave<kPairs ? kPairs : kMaxPairs> wave;
    for (int p = 0; p < m; ++p) {
        wave.s0[p] = pairs[p].s0;
        wave.s1[p] = pairs[p].s1;
        wave.out[p] = out[p];
    }
    for (int64_t t = from; t < to; ++t) {
        Quad before = {};
        if (t < count) {
            before[2] = frames[t * step];
            before[3] = kTwoSides ? frames[t * step + 1] : 0.0;
        }
#pragma GCC unroll 8
        for (int p = 0; p < m; ++p) {
            const StagePair &st = pairs[p];
            // The later band of the pair before and the earlier band of this pair, both as
            // they left the previous step.
            Quad x = __builtin_shufflevector(before, wave.out[p], 2, 3, 4, 5);
            before = wave.out[p];
            // Grouped so that the feedback runs through two operations per frame.
            Quad y = st.b0 * x + wave.s0[p];
            Quad s0 = (st.b1 * x + wave.s1[p]) - st.a1 * y;
            Quad s1 = st.b2 * x - st.a2 * y;
            if constexpr (kMasked) {
                // Band k has a frame at step t while k <= t < count + k.
                int64_t low = 2 * p, high = 2 * p + 1;
                long long lowOn = low <= t && t < count + low ? -1 : 0;
                long long highOn = high <= t && t < count + high ? -1 : 0;
                QuadMask on = {lowOn, lowOn, highOn, highOn};
                wave.s0[p] = on ? s0 : wave.s0[p];
                wave.s1[p] = on ? s1 : wave.s1[p];
                wave.out[p] = on ? y : wave.out[p];
            } else {
                wave.s0[p] = s0;
                wave.s1[p] = s1;
                wave.out[p] = y;
            }
        }
        if (t >= delay) {
            float *frame = frames + (t - delay) * step;
            frame[0] = static_cast<float>(wave.out[m - 1][2]);
            if constexpr (kTwoSides)
                frame[1] = static_cast<float>(wave.out[m - 1][3]);
        }
    }
    for (int p = 0; p < m; ++p) {
        pairs[p].s0 = wave.s0[p];
        pairs[p].s1 = wave.s1[p];
        out[p] = wave.out[p];
    }
}

// The steady steps, with the counts of pairs an equalizer window sets fixed.
template <bool kTwoSides>
[[gnu::always_inline]] inline void SteadySteps(StagePair *pairs, Quad *out, int m, float *frames,
                                               int64_t count, int64_t from, int64_t to) {
    switch (m) {
    case 1: return CascadeSteps<kTwoSides, false, 1>(pairs, out, m, frames, count, from, to);
    case 2: return CascadeSteps<kTwoSides, false, 2>(pairs, out, m, frames, count, from, to);
    case 3: return CascadeSteps<kTwoSides, false, 3>(pairs, out, m, frames, count, from, to);
    case 4: return CascadeSteps<kTwoSides, false, 4>(pairs, out, m, frames, count, from, to);
    case 5: return CascadeSteps<kTwoSides, false, 5>(pairs, out, m, frames, count, from, to);
    default: return CascadeSteps<kTwoSides, false, 0>(pairs, out, m, frames, count, from, to);
    }
}

// The bands in a row over every frame, as a wavefront: at step t band k filters frame
// t - k, so every band's input is what the band before it gave one step earlier and the
// bands of a step are independent of each other. Pairs of bands then share one
// four-lane operation, and the processor overlaps the pairs' feedback loops instead of
// waiting on each band in turn. The first and last steps of a block fill and empty the
// wavefront with the bands that have no frame masked off, so no frame is held back
// between blocks. Built twice, and the loader picks the build for the processor: with
// four-lane fused multiply-adds each pair of bands costs five operations. The loader's
// pick runs before a sanitizer's runtime is up, so a sanitized build has the one plain build.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VYK_CASCADE_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VYK_CASCADE_BUILDS
#endif
VYK_CASCADE_BUILDS void Cascade(StagePair *pairs, int m, float *frames, int64_t count, bool stereo) {
    Quad out[kMaxPairs] = {};
    const int64_t steps = count + 2 * m - 1;
    // Steady steps have every band on a frame; a short block is all filling and emptying.
    const int64_t steadyFrom = std::min<int64_t>(2 * m - 1, steps), steadyTo = std::max(steadyFrom, count);
    if (stereo) {
        CascadeSteps<true, true, 0>(pairs, out, m, frames, count, 0, steadyFrom);
        SteadySteps<true>(pairs, out, m, frames, count, steadyFrom, steadyTo);
        CascadeSteps<true, true, 0>(pairs, out, m, frames, count, steadyTo, steps);
    } else {
        CascadeSteps<false, true, 0>(pairs, out, m, frames, count, 0, steadyFrom);
        SteadySteps<false>(pairs, out, m, frames, count, steadyFrom, steadyTo);
        CascadeSteps<false, true, 0>(pairs, out, m, frames, count, steadyTo, steps);
    }
}
} // namespace

void PeakEq::Process(float *frames, int64_t count) {
    // The active bands run as one cascade (transposed direct form II), both sides of a
    // band in a pair of lanes and two bands to four lanes, so the samples pass through
    // memory once and each band costs the operations of one side. The coefficients and
    // delays are copied into lanes for the block and back after it. A side a band leaves
    // alone gets the coefficients of a wire (y = x + 0, delays staying 0), so no lane is
    // chosen per frame; an odd count of bands is made even with a wire.
    StagePair pairs[kMaxBands / 2] = {};
    int n = 0;
    for (Band &band : bands_) {
        if (!band.active)
            continue;
        StagePair &st = pairs[n / 2];
        int at = n++ % 2 * 2;
        auto set = [&](Quad &lanes, double value, double wire) {
            lanes[at] = band.left ? value : wire;
            lanes[at + 1] = band.right ? value : wire;
        };
        set(st.b0, band.b0, 1);
        set(st.b1, band.b1, 0);
        set(st.b2, band.b2, 0);
        set(st.a1, band.a1, 0);
        set(st.a2, band.a2, 0);
        // A wire's delays hold nothing that could leak into its output.
        auto delays = [&](Quad &lanes, int which) {
            lanes[at] = band.left ? band.state[0][which] : 0;
            lanes[at + 1] = band.right ? band.state[1][which] : 0;
        };
        delays(st.s0, 0);
        delays(st.s1, 1);
    }
    if (n == 0)
        return;
    if (n % 2)
        pairs[n / 2].b0[2] = pairs[n / 2].b0[3] = 1;
    Cascade(pairs, (n + 1) / 2, frames, count, channels_ >= 2);
    n = 0;
    for (Band &band : bands_) {
        if (!band.active)
            continue;
        const StagePair &st = pairs[n / 2];
        int at = n++ % 2 * 2;
        band.state[0] = {st.s0[at], st.s1[at]};
        band.state[1] = {st.s0[at + 1], st.s1[at + 1]};
        // Denormals in a decayed tail cost a lot of CPU on silence.
        for (auto &side : band.state)
            for (double &v : side)
                if (std::fabs(v) < 1e-20)
                    v = 0;
    }
}

} // namespace Audio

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
using Lanes = double __attribute__((vector_size(16)));
struct Stage {
    Lanes b0, b1, b2, a1, a2, s0, s1;
};

// The bands in a row over every frame, one loop per layout so that no frame tests it.
// Built twice, and the loader picks the build for the processor: with fused multiply-adds
// each band costs five operations instead of nine. The loader's pick runs before a
// sanitizer's runtime is up, so a sanitized build has the one plain build.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VYK_CASCADE_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VYK_CASCADE_BUILDS
#endif
VYK_CASCADE_BUILDS void Cascade(Stage *stages, int n, float *frames,
                                                                        int64_t count, bool stereo) {
    auto run = [&](auto twoSides) {
        constexpr int step = twoSides ? 2 : 1;
        for (int64_t i = 0; i < count; ++i) {
            float *frame = frames + i * step;
            Lanes x = {frame[0], twoSides ? frame[1] : 0.0};
            for (int k = 0; k < n; ++k) {
                Stage &st = stages[k];
                Lanes y = st.b0 * x + st.s0;
                st.s0 = st.b1 * x - st.a1 * y + st.s1;
                st.s1 = st.b2 * x - st.a2 * y;
                x = y;
            }
            frame[0] = static_cast<float>(x[0]);
            if constexpr (twoSides)
                frame[1] = static_cast<float>(x[1]);
        }
    };
    if (stereo)
        run(std::true_type{});
    else
        run(std::false_type{});
}
} // namespace

void PeakEq::Process(float *frames, int64_t count) {
    // The active bands run as one cascade per frame (transposed direct form II) with both
    // sides in one pair of lanes, so the samples pass through memory once and each band
    // costs the operations of one side. The coefficients and delays are copied into
    // local lanes for the block and back after it. A side a band leaves alone gets the
    // coefficients of a wire (y = x + 0, delays staying 0), so no lane is chosen per frame.
    Stage stages[kMaxBands];
    int n = 0;
    for (Band &band : bands_) {
        if (!band.active)
            continue;
        Stage &st = stages[n++];
        auto lanes = [&](double value, double wire) {
            return Lanes{band.left ? value : wire, band.right ? value : wire};
        };
        st.b0 = lanes(band.b0, 1);
        st.b1 = lanes(band.b1, 0);
        st.b2 = lanes(band.b2, 0);
        st.a1 = lanes(band.a1, 0);
        st.a2 = lanes(band.a2, 0);
        // A wire's delays hold nothing that could leak into its output.
        st.s0 = Lanes{band.left ? band.state[0][0] : 0, band.right ? band.state[1][0] : 0};
        st.s1 = Lanes{band.left ? band.state[0][1] : 0, band.right ? band.state[1][1] : 0};
    }
    if (n == 0)
        return;
    Cascade(stages, n, frames, count, channels_ >= 2);
    n = 0;
    for (Band &band : bands_) {
        if (!band.active)
            continue;
        Stage &st = stages[n++];
        band.state[0] = {st.s0[0], st.s1[0]};
        band.state[1] = {st.s0[1], st.s1[1]};
        // Denormals in a decayed tail cost a lot of CPU on silence.
        for (auto &side : band.state)
            for (double &v : side)
                if (std::fabs(v) < 1e-20)
                    v = 0;
    }
}

} // namespace Audio

#include "audio/dsp/peakeq.h"

#include <algorithm>
#include <cmath>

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

void PeakEq::Process(float *frames, int64_t count) {
    // The active bands run as one cascade per frame (transposed direct form II), both
    // sides side by side, so the samples pass through memory once and the two
    // independent recurrences overlap in the processor.
    Band *active[kMaxBands];
    int n = 0;
    for (Band &band : bands_)
        if (band.active)
            active[n++] = &band;
    if (n == 0)
        return;
    const bool stereo = channels_ >= 2;
    for (int64_t i = 0; i < count; ++i) {
        float *frame = frames + i * channels_;
        double l = frame[0], r = stereo ? frame[1] : 0.0;
        for (int k = 0; k < n; ++k) {
            Band &b = *active[k];
            auto &sl = b.state[0];
            auto &sr = b.state[1];
            double yl = b.b0 * l + sl[0];
            double yr = b.b0 * r + sr[0];
            sl[0] = b.b1 * l - b.a1 * yl + sl[1];
            sr[0] = b.b1 * r - b.a1 * yr + sr[1];
            sl[1] = b.b2 * l - b.a2 * yl;
            sr[1] = b.b2 * r - b.a2 * yr;
            if (b.left)
                l = yl;
            if (b.right)
                r = yr;
        }
        frame[0] = static_cast<float>(l);
        if (stereo)
            frame[1] = static_cast<float>(r);
    }
    // Denormals in a decayed tail cost a lot of CPU on silence.
    for (int k = 0; k < n; ++k)
        for (auto &s : active[k]->state)
            for (double &v : s)
                if (std::fabs(v) < 1e-20)
                    v = 0;
}

} // namespace Audio

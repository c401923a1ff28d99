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
    for (Band &band : bands_) {
        if (!band.active)
            continue;
        for (int c = 0; c < channels_ && c < 2; ++c) {
            if (!AppliesToChannel(band.params.Channel, c))
                continue;
            auto &s = band.state[c];
            double x1 = s[0], x2 = s[1], y1 = s[2], y2 = s[3];
            float *p = frames + c;
            for (int64_t i = 0; i < count; ++i, p += channels_) {
                double x = *p;
                double y = band.b0 * x + band.b1 * x1 + band.b2 * x2 - band.a1 * y1 - band.a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                *p = static_cast<float>(y);
            }
            // Denormals in a decayed tail cost a lot of CPU on silence.
            if (std::fabs(y1) < 1e-20)
                y1 = 0;
            if (std::fabs(y2) < 1e-20)
                y2 = 0;
            s = {x1, x2, y1, y2};
        }
    }
}

} // namespace Audio

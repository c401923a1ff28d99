// peakeq.h — a bank of peaking biquad bands (one effect holds every band), as the
// equalizer window drives it: setting a band number again updates that band.
#pragma once
#include "audio/dsp/effect.h"
#include "audio/engine.h"

#include <array>
#include <vector>

namespace Audio {

class PeakEq final : public Effect {
public:
    static constexpr int kMaxBands = 64;
    PeakEq(int rate, int channels) : rate_(rate), channels_(channels) {}
    // False for values out of range; a band above the Nyquist frequency is kept but
    // skipped while processing.
    bool SetBand(const PeakEqParams &params);
    bool GetBand(int band, PeakEqParams *params) const;
    void Process(float *frames, int64_t count) override;
    int BandCount() const { return static_cast<int>(bands_.size()); }

private:
    struct Band {
        PeakEqParams params;
        bool active = false; // false when flat or above the Nyquist frequency
        bool left = true, right = true;
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        std::array<std::array<double, 2>, 2> state{}; // the two delays per side
    };
    void Design(Band &band) const;
    int rate_;
    int channels_;
    std::vector<Band> bands_;
};

} // namespace Audio

/*
 * Synthesises a stereo tone that encodes song position as pitch and measures that pitch again in
 * recorded sound. Make writes the two sweeps, Cycles turns a recording into single periods with
 * their frequency and level, and the position functions invert Make's sweep formulas. A change to
 * either sweep must therefore be made on both sides.
 */
#include "positiontone.h"

#include <cmath>

namespace PositionTone {

std::vector<int16_t> Make(double seconds) {
    const auto frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> out(frames * 2);
    // Phases are summed frame by frame, so the pitch moves without a step in the wave.
    double fine = 0, coarse = 0;
    const double scale = kAmplitude * 32767;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The fraction of the second drives the sweep, so 2.25 s gives 650 Hz and each whole
        // second falls back to 400 Hz.
        const double fineHz = kFineLowHz + (kFineHighHz - kFineLowHz) * (t - std::floor(t));
        const double coarseHz = kCoarseLowHz + (kCoarseHighHz - kCoarseLowHz) * t / seconds;
        out[i * 2] = static_cast<int16_t>(std::lround(scale * std::sin(fine)));
        out[i * 2 + 1] = static_cast<int16_t>(std::lround(scale * std::sin(coarse)));
        fine = std::fmod(fine + 2 * M_PI * fineHz / kRate, 2 * M_PI);
        coarse = std::fmod(coarse + 2 * M_PI * coarseHz / kRate, 2 * M_PI);
    }
    return out;
}

std::vector<Cycle> Cycles(const std::vector<int16_t> &stereo, int channel) {
    std::vector<Cycle> cycles;
    const size_t frames = stereo.size() / 2;
    const double quiet = 0.01 * kAmplitude;
    // A period far outside the channel's pitches spans a gap in the sound, not the tone.
    const double lowest = 0.8 * (channel == 0 ? kFineLowHz : kCoarseLowHz);
    // With the present constants this accepts 320 to 1750 Hz on the left and 160 to 5250 Hz on the
    // right.
    const double highest = 1.25 * (channel == 0 ? kFineHighHz : kCoarseHighHz);
    double lastCrossing = -1, sum = 0;
    int count = 0;
    for (size_t i = 1; i < frames; ++i) {
        const double before = stereo[(i - 1) * 2 + channel], now = stereo[i * 2 + channel];
        // The strict test on one side counts a sample of exactly zero once, gives silence no
        // crossings, and keeps the divisor below from being zero. Samples -100 then 300 cross 0.25
        // frame after the first.
        if (before < 0 && now >= 0) {
            // Where the wave crosses zero, between the two frames.
            const double crossing = static_cast<double>(i - 1) + before / (before - now);
            if (lastCrossing >= 0 && count > 0) {
                const double rms = std::sqrt(sum / count) / 32768.0, hz = kRate / (crossing - lastCrossing);
                if (rms > quiet && hz >= lowest && hz <= highest)
                    cycles.push_back({lastCrossing, crossing, hz, rms});
            }
            lastCrossing = crossing;
            sum = 0;
            count = 0;
        }
        sum += now * now;
        ++count;
    }
    return cycles;
}

double FinePosition(double hz) {
    return (hz - kFineLowHz) / (kFineHighHz - kFineLowHz);
}

// In a 4 s song 1200 Hz gives 1 s; pitches outside the sweep are not clamped.
double CoarsePosition(double hz, double songSeconds) {
    return (hz - kCoarseLowHz) / (kCoarseHighHz - kCoarseLowHz) * songSeconds;
}

} // namespace PositionTone

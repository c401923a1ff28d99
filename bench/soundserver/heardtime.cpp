#include "heardtime.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace HeardTime {
namespace {

using PositionTone::Cycle;
constexpr double kRate = PositionTone::kRate;
constexpr double kBeforeFrames = 0.2 * kRate;
// A change counts once it lasts: most periods of the next 15 ms show it too. A period
// across the fine sweep's turn, or in the overlap of two stretched pieces, reads wrong.
constexpr double kLastingFrames = 0.015 * kRate;
constexpr double kLastingShare = 0.8;

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// `value` of the periods in the 200 ms before the event, when it was steady: at least nine
// in ten periods within `spread` of their median.
std::optional<double> SteadyBefore(const std::vector<Cycle> &cycles, double eventFrame,
                                   const std::function<double(const Cycle &)> &value, double spread) {
    std::vector<double> values;
    for (const Cycle &cycle : cycles)
        if (cycle.Start >= eventFrame - kBeforeFrames && cycle.End <= eventFrame)
            values.push_back(value(cycle));
    if (values.size() < 20)
        return std::nullopt;
    const double median = Median(values);
    const auto near =
        std::count_if(values.begin(), values.end(), [&](double v) { return std::abs(v - median) <= spread; });
    if (static_cast<double>(near) < 0.9 * static_cast<double>(values.size()))
        return std::nullopt;
    return median;
}

std::optional<double> FirstLasting(const std::vector<Cycle> &cycles, double eventFrame, double untilFrame,
                                   const std::function<bool(const Cycle &)> &changed) {
    auto first = std::lower_bound(cycles.begin(), cycles.end(), eventFrame,
                                  [](const Cycle &cycle, double frame) { return cycle.Start < frame; });
    for (auto it = first; it != cycles.end() && it->Start < untilFrame; ++it) {
        if (!changed(*it))
            continue;
        int seen = 0, shown = 0;
        for (auto next = it; next != cycles.end() && next->Start < it->Start + kLastingFrames; ++next) {
            ++seen;
            shown += changed(*next) ? 1 : 0;
        }
        if (seen >= 3 && shown >= kLastingShare * seen)
            return it->Start;
    }
    return std::nullopt;
}

// The fine channel's position minus the time the tone sounded since the event (negative
// before it), folded into -0.5 .. 0.5 s around `around`. `sounding` is that time, in
// frames, at the cycle's middle.
double FineOffset(const Cycle &cycle, double sounding, double around) {
    const double offset = PositionTone::FinePosition(cycle.Hz) - sounding / kRate - around;
    return offset - std::floor(offset + 0.5);
}

// The time the tone sounded from the event to each cycle's middle, in frames: the frames
// between them less those of the silences (runs of four or more frames below a hundredth of
// the tone's level on the channel, which the tone's own zero crossings never make).
std::vector<double> SoundingSince(const std::vector<int16_t> &stereo, const std::vector<Cycle> &cycles,
                                  double eventFrame) {
    const size_t frames = stereo.size() / 2;
    const double quiet = 0.01 * PositionTone::kAmplitude * 32768;
    std::vector<int64_t> silentBefore(frames + 1, 0); // silent frames before frame i
    size_t run = 0;
    for (size_t f = 0; f < frames; ++f) {
        run = std::abs(stereo[f * 2]) < quiet ? run + 1 : 0;
        silentBefore[f + 1] = silentBefore[f] + (run >= 4 ? 1 : 0) + (run == 4 ? 3 : 0);
    }
    auto sounding = [&](double frame) {
        const auto at = static_cast<size_t>(std::clamp(frame, 0.0, static_cast<double>(frames)));
        return frame - static_cast<double>(silentBefore[at]);
    };
    std::vector<double> since;
    const double atEvent = sounding(eventFrame);
    for (const Cycle &cycle : cycles)
        since.push_back(sounding(cycle.Middle()) - atEvent);
    return since;
}

} // namespace

Finding Silence(const std::vector<int16_t> &stereo, double eventFrame, double untilFrame) {
    const double quiet = 0.01 * PositionTone::kAmplitude * 32768;
    const auto frames = static_cast<int64_t>(stereo.size() / 2);
    auto loud = [&](int64_t frame) {
        return std::abs(stereo[static_cast<size_t>(frame) * 2]) > quiet ||
               std::abs(stereo[static_cast<size_t>(frame) * 2 + 1]) > quiet;
    };
    const auto event = static_cast<int64_t>(eventFrame);
    const auto until = std::min(frames, static_cast<int64_t>(untilFrame));
    Finding finding;
    // The tone sounded through the 100 ms before: no run of 20 ms without a loud frame.
    // After the event, the first run of 100 ms is the pause's.
    int64_t quietFrom = std::max<int64_t>(0, event - static_cast<int64_t>(0.1 * kRate));
    finding.SteadyBefore = event < frames;
    for (int64_t f = quietFrom; f < until; ++f) {
        if (loud(f)) {
            quietFrom = f + 1;
        } else if (f + 1 - quietFrom >= static_cast<int64_t>((quietFrom < event ? 0.02 : 0.1) * kRate)) {
            if (quietFrom < event)
                finding.SteadyBefore = false;
            else
                finding.Frame = static_cast<double>(quietFrom);
            break;
        }
    }
    return finding;
}

Finding LevelChange(const std::vector<Cycle> &fine, double eventFrame, double untilFrame) {
    const auto level = SteadyBefore(
        fine, eventFrame, [](const Cycle &c) { return c.Rms; }, 0.01);
    if (!level)
        return {};
    return {true, FirstLasting(fine, eventFrame, untilFrame,
                               [&](const Cycle &c) { return std::abs(c.Rms / *level - 1) > 0.03; })};
}

Finding Jump(const std::vector<Cycle> &coarse, double songSeconds, double eventFrame, double untilFrame) {
    auto offset = [&](const Cycle &c) {
        return PositionTone::CoarsePosition(c.Hz, songSeconds) - (c.Middle() - eventFrame) / kRate;
    };
    const auto before = SteadyBefore(coarse, eventFrame, offset, 0.05);
    if (!before)
        return {};
    return {true, FirstLasting(coarse, eventFrame, untilFrame,
                               [&](const Cycle &c) { return std::abs(offset(c) - *before) > 0.5; })};
}

Finding RunAhead(const std::vector<int16_t> &stereo, const std::vector<Cycle> &fine, double eventFrame,
                 double untilFrame) {
    const std::vector<double> sounding = SoundingSince(stereo, fine, eventFrame);
    // `c` is always one of `fine`'s own cycles, as the helpers hand them on.
    auto offsetOf = [&](const Cycle &c, double around) {
        return FineOffset(c, sounding[static_cast<size_t>(&c - fine.data())], around);
    };
    // The folding needs a reference near the offsets: the last period before the event.
    auto last = std::lower_bound(fine.begin(), fine.end(), eventFrame,
                                 [](const Cycle &cycle, double frame) { return cycle.End < frame; });
    if (last == fine.begin())
        return {};
    const double around = offsetOf(*std::prev(last), 0);
    const auto before = SteadyBefore(
        fine, eventFrame, [&](const Cycle &c) { return offsetOf(c, around); }, 0.001);
    if (!before)
        return {};
    return {true, FirstLasting(fine, eventFrame, untilFrame,
                               [&](const Cycle &c) { return offsetOf(c, around) - *before > 0.005; })};
}

} // namespace HeardTime

// ramp.h — how a change of level is heard: the pause fade, the master volume, a stream's
// own volume and the fade-out of a stopped stream all reach their level over the same few
// milliseconds, since a step in the middle of a wave is heard as a click and a few
// milliseconds are not heard as a delay.
#pragma once
#include <algorithm>
#include <cstdint>

namespace Audio {

constexpr int kLevelRampMs = 8;

// The frames a ramp takes at `rate`.
inline int64_t RampFrames(int rate) { return static_cast<int64_t>(rate) * kLevelRampMs / 1000; }

// One frame's move of a ramp at `rate`: a full swing (0 to 1) in kLevelRampMs.
inline float RampStep(int rate) { return 1000.0f / static_cast<float>(std::max(1, rate * kLevelRampMs)); }

// One frame's step of a ramp towards its target.
inline float Approach(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

// The gain of frame `frame` (from 0) of a fade to silence over `frames` frames: the last
// is silent.
inline float FadeOutGain(int64_t frame, int64_t frames) {
    return frame >= frames ? 0.0f : 1.0f - static_cast<float>(frame + 1) / static_cast<float>(frames);
}

} // namespace Audio

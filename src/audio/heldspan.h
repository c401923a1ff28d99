// heldspan.h — the frames a device mixed that a sound server still holds unplayed, kept
// before the master volume and the pause fade, so that a control can fill them again:
// a pause, a resume or a volume change is then heard at once however long the buffer.
// Frames are counted on the device clock; those at OutputEnd() and after were mixed but
// not yet given to the output (what a pause held back). Not thread-safe on its own.
#pragma once
#include "audio/ramp.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Audio {

// The master volume, then a saturating clip to 16 bits, rounding to nearest.
void ClipTo16(const float *sum, float volume, int16_t *target, int64_t count);

class HeldSpan {
public:
    void Reset(int64_t clock, int64_t keepFrames);
    bool Active() const { return keep_ > 0; }
    int64_t Start() const { return start_; }
    int64_t OutputEnd() const { return outputEnd_; }
    int64_t End() const { return end_; }
    int64_t Pending() const { return end_ - outputEnd_; }
    // Frames of silence given out since a pause faded out; they hold no mixed frames.
    int64_t SilentOut() const { return silentOut_; }
    // The stereo sum from `clock` (Start() .. End()) on.
    float *Sum(int64_t clock) { return sum_.data() + (clock - base_) * 2; }
    // Adds `frames` silent frames at the end for the streams to be mixed into.
    float *Grow(int64_t frames);
    // Gives out up to `frames` of the pending frames, the pause gain and the master volume
    // moving towards their targets by `step` a frame; stops where a pause has faded out.
    int64_t Render(int16_t *out, int64_t frames, float &gain, float gainTarget, float &volume, float volumeTarget,
                   float step);
    // A paused device gives out silence: the frames given out before are no longer the
    // newest the output holds.
    void GiveSilence(int64_t frames);
    // Takes back up to `frames` of the newest given out (they are pending again) and gives
    // the gain and volume they started from; returns how many.
    int64_t Rewind(int64_t frames, float &gain, float &volume);

private:
    int64_t RenderEnd(int64_t done);
    int64_t keep_ = 0;
    int64_t base_ = 0, start_ = 0, outputEnd_ = 0, end_ = 0, silentOut_ = 0;
    std::vector<float> sum_;
    std::vector<float> gainBefore_, volumeBefore_; // per frame given out, from base_
};

} // namespace Audio

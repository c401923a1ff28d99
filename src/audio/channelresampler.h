// channelresampler.h — converts a channel's stereo frames to the device's rate when the
// two differ (FFmpeg's resampler), pulling input as the device asks for output.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct SwrContext;

namespace Audio {

class ChannelResampler {
public:
    using Producer = std::function<int64_t(float *stereo, int64_t frames)>;
    ChannelResampler(int inRate, int outRate);
    ~ChannelResampler();
    ChannelResampler(const ChannelResampler &) = delete;
    ChannelResampler &operator=(const ChannelResampler &) = delete;
    bool Valid() const { return swr_ != nullptr; }
    // Fills up to `frames` stereo frames; fewer once `produce` runs dry.
    int64_t Pull(float *out, int64_t frames, const Producer &produce);
    // Once the input has ended for good: hands out the frames the filter still holds, up
    // to `frames`; 0 when none are left. Pull then gives only these.
    int64_t Drain(float *out, int64_t frames);
    // Drops what is buffered (after a seek or a stop).
    void Reset();
    // The input frames taken in but not yet given out, which the filter still holds.
    int64_t HeldInputFrames() const;

private:
    SwrContext *swr_ = nullptr;
    int inRate_, outRate_;
    bool drained_ = false;
    std::vector<float> input_;
};

} // namespace Audio

/*
 * Resamples interleaved stereo float frames through one swresample context that every method
 * shares. Pull empties the context before it asks the producer for more input. Drain flushes the
 * filter's tail and leaves Pull giving only that tail, until Reset builds a fresh context.
 */
#include "audio/channelresampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace Audio {

// input_ starts non-empty so that its data pointer is not null when Pull first passes it with a
// zero count.
ChannelResampler::ChannelResampler(int inRate, int outRate) : inRate_(inRate), outRate_(outRate), input_(64) {
    Reset();
}

ChannelResampler::~ChannelResampler() {
    swr_free(&swr_);
}

void ChannelResampler::Reset() {
    swr_free(&swr_);
    drained_ = false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // If this fails the context stays null: Valid is false, and Pull and Drain give 0 frames.
    if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, outRate_, &stereo, AV_SAMPLE_FMT_FLT, inRate_,
                            0, nullptr) < 0 ||
        swr_init(swr_) < 0)
        swr_free(&swr_);
}

int64_t ChannelResampler::HeldInputFrames() const {
    return swr_ ? std::max<int64_t>(0, swr_get_delay(swr_, inRate_)) : 0;
}

int64_t ChannelResampler::Drain(float *out, int64_t frames) {
    if (!swr_ || frames <= 0)
        return 0;
    drained_ = true;
    uint8_t *outPlane[1] = {reinterpret_cast<uint8_t *>(out)};
    // A null input flushes the filter's tail.
    const int got = swr_convert(swr_, outPlane, static_cast<int>(frames), nullptr, 0);
    return got > 0 ? got : 0;
}

int64_t ChannelResampler::Pull(float *out, int64_t frames, const Producer &produce) {
    if (!swr_)
        return 0;
    if (drained_)
        return Drain(out, frames);
    int64_t done = 0;
    bool dry = false;
    while (done < frames) {
        uint8_t *outPlane[1] = {reinterpret_cast<uint8_t *>(out + done * 2)};
        // A zero-length input (not a null one, which would flush) hands out what is buffered.
        const uint8_t *none[1] = {reinterpret_cast<const uint8_t *>(input_.data())};
        int got = swr_convert(swr_, outPlane, static_cast<int>(frames - done), none, 0);
        if (got > 0) {
            done += got;
            continue;
        }
        // The producer has run short and the call above gave nothing more, so the block ends
        // short; the filter's tail stays in for Drain.
        if (dry)
            break;
        // Input for the rest of the block plus 16 spare frames: 480 frames left, 44100 to 48000,
        // ask for 441 + 16 = 457.
        int64_t want = (frames - done) * inRate_ / outRate_ + 16;
        input_.resize(static_cast<size_t>(want * 2));
        int64_t have = produce(input_.data(), want);
        if (have <= 0) {
            dry = true;
            continue;
        }
        const uint8_t *inPlane[1] = {reinterpret_cast<const uint8_t *>(input_.data())};
        outPlane[0] = reinterpret_cast<uint8_t *>(out + done * 2);
        got = swr_convert(swr_, outPlane, static_cast<int>(frames - done), inPlane, static_cast<int>(have));
        if (got > 0)
            done += got;
        if (have < want)
            dry = true;
    }
    return done;
}

} // namespace Audio

#include "audio/heldspan.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Audio {

// Clipped before rounding, which gives the same result and lets the rounding be a single
// conversion: four samples at a time where SSE2 is there, since this runs over every
// sample the device takes.
void ClipTo16(const float *sum, float volume, int16_t *target, int64_t count) {
    const float scale = volume * 32768.0f;
    int64_t i = 0;
#ifdef __SSE2__
    const __m128 gain = _mm_set1_ps(scale), low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= count; i += 8) {
        // A NaN (which no stage makes) comes out as the low bound.
        __m128 a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(sum + i), gain), low), high);
        __m128 b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(sum + i + 4), gain), low), high);
        // The conversion rounds as lrint does, in the default rounding mode.
        __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + i), packed);
    }
#endif
    for (; i < count; ++i) {
        float v = std::clamp(sum[i] * scale, -32768.0f, 32767.0f);
        target[i] = static_cast<int16_t>(std::lrint(v));
    }
}

void HeldSpan::Reset(int64_t clock, int64_t keepFrames) {
    keep_ = keepFrames;
    base_ = start_ = outputEnd_ = end_ = clock;
    silentOut_ = 0;
    sum_.clear();
    gainBefore_.clear();
    volumeBefore_.clear();
}

float *HeldSpan::Grow(int64_t frames) {
    // What lies further back than the kept span is dropped in one go now and then, so that
    // the frames stay in one piece for the mixer.
    const int64_t first = std::max(start_, outputEnd_ - keep_);
    if (first - base_ > keep_) {
        const auto drop = static_cast<std::ptrdiff_t>(first - base_);
        sum_.erase(sum_.begin(), sum_.begin() + drop * 2);
        gainBefore_.erase(gainBefore_.begin(), gainBefore_.begin() + drop);
        volumeBefore_.erase(volumeBefore_.begin(), volumeBefore_.begin() + drop);
        base_ = first;
    }
    start_ = first;
    sum_.resize(static_cast<size_t>((end_ + frames - base_) * 2), 0.0f);
    gainBefore_.resize(static_cast<size_t>(end_ + frames - base_), 0.0f);
    volumeBefore_.resize(static_cast<size_t>(end_ + frames - base_), 0.0f);
    float *grown = Sum(end_);
    std::fill(grown, grown + frames * 2, 0.0f);
    end_ += frames;
    return grown;
}

int64_t HeldSpan::Render(int16_t *out, int64_t frames, float &gain, float gainTarget, float &volume,
                         float volumeTarget, float step) {
    frames = std::min(frames, Pending());
    int64_t done = 0;
    for (; done < frames; ++done) {
        if (gain == gainTarget && volume == volumeTarget && gain > 0.0f)
            break;
        if (gainTarget <= 0.0f && gain <= 0.0f)
            return RenderEnd(done);
        const auto at = static_cast<size_t>(outputEnd_ + done - base_);
        gainBefore_[at] = gain;
        volumeBefore_[at] = volume;
        gain = Approach(gain, gainTarget, step);
        volume = Approach(volume, volumeTarget, step);
        const float scale = gain * volume * 32768.0f;
        for (size_t i = at * 2; i < at * 2 + 2; ++i)
            out[done * 2 + static_cast<int64_t>(i - at * 2)] =
                static_cast<int16_t>(std::lrint(std::clamp(sum_[i] * scale, -32768.0f, 32767.0f)));
    }
    if (done < frames) {
        // Steady: the fast conversion, all frames at the same gain and volume.
        const auto at = static_cast<size_t>(outputEnd_ + done - base_);
        std::fill(gainBefore_.begin() + static_cast<std::ptrdiff_t>(at),
                  gainBefore_.begin() + static_cast<std::ptrdiff_t>(at) + (frames - done), gain);
        std::fill(volumeBefore_.begin() + static_cast<std::ptrdiff_t>(at),
                  volumeBefore_.begin() + static_cast<std::ptrdiff_t>(at) + (frames - done), volume);
        ClipTo16(sum_.data() + at * 2, gain * volume, out + done * 2, (frames - done) * 2);
        done = frames;
    }
    return RenderEnd(done);
}

int64_t HeldSpan::RenderEnd(int64_t done) {
    if (done > 0)
        silentOut_ = 0;
    outputEnd_ += done;
    return done;
}

void HeldSpan::GiveSilence(int64_t frames) {
    start_ = outputEnd_;
    silentOut_ += frames;
}

int64_t HeldSpan::Rewind(int64_t frames, float &gain, float &volume) {
    if (silentOut_ > 0) {
        const int64_t n = std::min(frames, silentOut_);
        silentOut_ -= n;
        gain = 0.0f;
        return n;
    }
    const int64_t n = std::clamp<int64_t>(frames, 0, outputEnd_ - start_);
    if (n == 0)
        return 0;
    outputEnd_ -= n;
    gain = gainBefore_[static_cast<size_t>(outputEnd_ - base_)];
    volume = volumeBefore_[static_cast<size_t>(outputEnd_ - base_)];
    return n;
}

} // namespace Audio

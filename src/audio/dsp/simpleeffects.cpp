#include "audio/dsp/simpleeffects.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Audio {
namespace {
size_t ScaledDelay(int samplesAt44k, int rate) {
    return std::max<size_t>(
        1, static_cast<size_t>(std::llround(static_cast<double>(samplesAt44k) * rate / 44100.0)));
}
} // namespace

bool VolumeFx::Set(const VolumeFxParams &params) {
    if (!std::isfinite(params.Volume) || params.Volume < 0 || params.Volume > 100)
        return false;
    params_ = params;
    return true;
}

void VolumeFx::Process(float *frames, int64_t count) {
    if (params_.Volume == 1.0f)
        return;
    if (params_.Channel == -1) {
        // Every side: one flat loop over the samples.
        const float volume = params_.Volume;
        for (int64_t i = 0; i < count * channels_; ++i)
            frames[i] *= volume;
        return;
    }
    for (int c = 0; c < channels_; ++c) {
        if (!AppliesToChannel(params_.Channel, c))
            continue;
        for (int64_t i = 0; i < count; ++i)
            frames[i * channels_ + c] *= params_.Volume;
    }
}

EchoFx::EchoFx(int rate, int channels) : rate_(rate), channels_(channels) {
    Set(params_);
}

bool EchoFx::Set(const EchoParams &params) {
    if (!std::isfinite(params.Level) || params.Level < 0 || params.Level > 2.0f || params.Delay < 1 ||
        params.Delay > 30000 * 4)
        return false;
    size_t delay = ScaledDelay(params.Delay, rate_);
    if (delay != delayFrames_ || line_.empty()) {
        delayFrames_ = delay;
        line_.assign(delay * channels_, 0.0f);
        write_ = 0;
    }
    params_ = params;
    return true;
}

void EchoFx::Process(float *frames, int64_t count) {
    if (params_.Level == 0.0f) {
        // Keep the line running so a later level change continues smoothly.
        for (int64_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels_; ++c) {
                float &slot = line_[write_ * channels_ + c];
                slot = frames[i * channels_ + c] + kRepeat * slot;
            }
            write_ = write_ + 1 == delayFrames_ ? 0 : write_ + 1;
        }
        return;
    }
    // In runs up to the line's end: the line and the frames share their layout, so a run
    // is one flat loop over samples, each slot read (one delay ago) and then rewritten.
    const float level = params_.Level;
    for (int64_t i = 0; i < count;) {
        int64_t run = std::min<int64_t>(count - i, static_cast<int64_t>(delayFrames_ - write_));
        float *__restrict line = line_.data() + write_ * channels_;
        float *__restrict frame = frames + i * channels_;
        for (int64_t j = 0; j < run * channels_; ++j) {
            float delayed = line[j];
            float x = frame[j];
            frame[j] = x + level * delayed;
            line[j] = x + kRepeat * delayed;
        }
        write_ += static_cast<size_t>(run);
        if (write_ == delayFrames_)
            write_ = 0;
        i += run;
    }
}

namespace {
// The sweep is smooth enough to be evaluated once per stretch of this many frames.
constexpr int kFlangerStretch = 32;
} // namespace

FlangerFx::FlangerFx(int rate, int channels) : rate_(rate), channels_(channels) {
    // Room for the longest delay and one more frame to interpolate towards, and for a
    // stretch of frames written ahead of their reads; plus a copy of the first frame
    // after the last, so that the frame after a read never wraps.
    size_ = static_cast<size_t>(rate * 0.006) + 2 + kFlangerStretch;
    line_.assign((size_ + 1) * channels_, 0.0f);
    Set(params_);
}

bool FlangerFx::Set(const FlangerParams &params) {
    if (!std::isfinite(params.WetDry) || !std::isfinite(params.Speed) || params.WetDry < 0 ||
        params.WetDry > 2.0f || params.Speed < 0 || params.Speed > 0.1f)
        return false;
    params_ = params;
    return true;
}

void FlangerFx::Process(float *frames, int64_t count) {
    const double minDelay = 0.001 * rate_, depth = 0.004 * rate_;
    const double step = 2.0 * M_PI * params_.Speed * 10.0 / rate_;
    const int sides = channels_;
    float gain[2] = {0, 0};
    for (int c = 0; c < sides; ++c)
        gain[c] = AppliesToChannel(params_.Channel, c) ? params_.WetDry : 0.0f;
    float *line = line_.data();
    for (int64_t start = 0; start < count; start += kFlangerStretch) {
        const int64_t n = std::min<int64_t>(count - start, kFlangerStretch);
        float *stretch = frames + start * sides;
        // The stretch goes into the line first: the reads lie behind the frame they are
        // for, and the line is long enough that none reaches the frames written ahead.
        for (int64_t done = 0; done < n;) {
            int64_t run = std::min<int64_t>(n - done, static_cast<int64_t>(size_ - write_));
            std::copy_n(stretch + done * sides, run * sides, line + write_ * sides);
            if (write_ == 0)
                std::copy_n(line, sides, line + size_ * sides);
            write_ += static_cast<size_t>(run);
            if (write_ == size_)
                write_ = 0;
            done += run;
        }
        // Speed 0 rests at the middle of the sweep. Within a stretch the delay holds, so
        // every frame reads at the same fraction between two frames of the line.
        const double delay = minDelay + depth * 0.5 * (1.0 + std::sin(phase_));
        size_t first = (write_ + size_ - static_cast<size_t>(n)) % size_;
        double read = static_cast<double>(first) + static_cast<double>(size_) - delay;
        size_t r0 = static_cast<size_t>(read);
        const float frac = static_cast<float>(read - static_cast<double>(r0));
        r0 %= size_;
        for (int64_t done = 0; done < n;) {
            // Up to the line's end; the copy of its first frame stands after it.
            int64_t run = std::min<int64_t>(n - done, static_cast<int64_t>(size_ - r0));
            const float *older = line + r0 * sides;
            float *out = stretch + done * sides;
            if (sides == 2) {
                for (int64_t i = 0; i < run * 2; i += 2) {
                    out[i] += gain[0] * (older[i] * (1 - frac) + older[i + 2] * frac);
                    out[i + 1] += gain[1] * (older[i + 1] * (1 - frac) + older[i + 3] * frac);
                }
            } else {
                for (int64_t i = 0; i < run; ++i)
                    out[i] += gain[0] * (older[i] * (1 - frac) + older[i + 1] * frac);
            }
            r0 = (r0 + static_cast<size_t>(run)) % size_;
            done += run;
        }
        phase_ += step * static_cast<double>(n);
        if (phase_ > 2.0 * M_PI)
            phase_ -= 2.0 * M_PI;
    }
}

ReverbFx::ReverbFx(int rate, int channels) : rate_(rate), channels_(channels) {
    Build();
}

bool ReverbFx::Set(const ReverbParams &params) {
    if (!std::isfinite(params.Level) || params.Level < 0 || params.Level > 1.0f || params.Delay < 1 ||
        params.Delay > 10000 * 4)
        return false;
    bool rebuild = params.Delay != params_.Delay;
    params_ = params;
    if (rebuild)
        Build();
    return true;
}

void ReverbFx::Build() {
    static constexpr double kCombRatio[4] = {1.0, 0.891, 0.787, 0.693};
    static constexpr int kAllpass[2] = {556, 225};
    for (int c = 0; c < 2; ++c) {
        // The right side is a little longer, which widens the stereo image.
        int spread = c == 0 ? 0 : 23;
        for (int k = 0; k < 4; ++k) {
            combs_[c][k].data.assign(
                ScaledDelay(static_cast<int>(params_.Delay * kCombRatio[k]) + spread, rate_), 0.0f);
            combs_[c][k].pos = 0;
            combs_[c][k].store = 0;
        }
        for (int k = 0; k < 2; ++k) {
            allpasses_[c][k].data.assign(ScaledDelay(kAllpass[k] + spread, rate_), 0.0f);
            allpasses_[c][k].pos = 0;
        }
    }
}

void ReverbFx::Process(float *frames, int64_t count) {
    constexpr float kFeedback = 0.78f, kDamp = 0.25f, kAllpassGain = 0.5f, kInput = 0.25f;
    const int sides = std::min(channels_, 2);
    const float level = params_.Level;
    // One side at a time with the lines' places in locals: the sides are independent, and
    // the compiler need not reload what the frames cannot alias.
    for (int c = 0; c < sides; ++c) {
        float *comb[4], store[4];
        size_t combSize[4], combPos[4];
        for (int k = 0; k < 4; ++k) {
            Line &line = combs_[c][k];
            comb[k] = line.data.data();
            combSize[k] = line.data.size();
            combPos[k] = line.pos;
            store[k] = line.store;
        }
        float *allpass[2];
        size_t allpassSize[2], allpassPos[2];
        for (int k = 0; k < 2; ++k) {
            Line &line = allpasses_[c][k];
            allpass[k] = line.data.data();
            allpassSize[k] = line.data.size();
            allpassPos[k] = line.pos;
        }
        // In runs up to the nearest end of a line, so that no position is tested per frame.
        for (int64_t i = 0; i < count;) {
            int64_t run = count - i;
            for (int k = 0; k < 4; ++k)
                run = std::min<int64_t>(run, static_cast<int64_t>(combSize[k] - combPos[k]));
            for (int k = 0; k < 2; ++k)
                run = std::min<int64_t>(run, static_cast<int64_t>(allpassSize[k] - allpassPos[k]));
            float *c0 = comb[0] + combPos[0], *c1 = comb[1] + combPos[1], *c2 = comb[2] + combPos[2],
                  *c3 = comb[3] + combPos[3];
            float *p0 = allpass[0] + allpassPos[0], *p1 = allpass[1] + allpassPos[1];
            float s0 = store[0], s1 = store[1], s2 = store[2], s3 = store[3];
            float *frame = frames + i * channels_ + c;
            for (int64_t j = 0; j < run; ++j) {
                const float x = frame[j * channels_];
                const float in = x * kInput;
                float o0 = c0[j], o1 = c1[j], o2 = c2[j], o3 = c3[j];
                s0 = o0 * (1 - kDamp) + s0 * kDamp;
                s1 = o1 * (1 - kDamp) + s1 * kDamp;
                s2 = o2 * (1 - kDamp) + s2 * kDamp;
                s3 = o3 * (1 - kDamp) + s3 * kDamp;
                c0[j] = in + s0 * kFeedback;
                c1[j] = in + s1 * kFeedback;
                c2[j] = in + s2 * kFeedback;
                c3[j] = in + s3 * kFeedback;
                float wet = ((o0 + o1) + o2) + o3;
                float b0 = p0[j];
                p0[j] = wet + b0 * kAllpassGain;
                wet = b0 - wet;
                float b1 = p1[j];
                p1[j] = wet + b1 * kAllpassGain;
                wet = b1 - wet;
                frame[j * channels_] = x + level * wet;
            }
            store[0] = s0, store[1] = s1, store[2] = s2, store[3] = s3;
            for (int k = 0; k < 4; ++k) {
                combPos[k] += static_cast<size_t>(run);
                if (combPos[k] == combSize[k])
                    combPos[k] = 0;
            }
            for (int k = 0; k < 2; ++k) {
                allpassPos[k] += static_cast<size_t>(run);
                if (allpassPos[k] == allpassSize[k])
                    allpassPos[k] = 0;
            }
            i += run;
        }
        for (int k = 0; k < 4; ++k) {
            combs_[c][k].pos = combPos[k];
            combs_[c][k].store = store[k];
        }
        for (int k = 0; k < 2; ++k)
            allpasses_[c][k].pos = allpassPos[k];
    }
}

} // namespace Audio

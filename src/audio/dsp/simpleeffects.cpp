#include "audio/dsp/simpleeffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {
constexpr float kReverbFeedback = 0.78f, kReverbDamp = 0.25f, kReverbAllpassGain = 0.5f, kReverbInput = 0.25f;

// One side's lines, with their places, in locals for a block.
struct ReverbSide {
    float *comb[4], store[4];
    size_t combSize[4], combPos[4];
    float *allpass[2];
    size_t allpassSize[2], allpassPos[2];
};

using Oct = float __attribute__((vector_size(32)));

[[gnu::always_inline]] inline void Load(Oct &v, const float *p) {
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void Store(float *p, const Oct &v) {
    std::memcpy(p, &v, sizeof v);
}

// The comb's low-pass s[j] = (1 - damp) o[j] + damp s[j - 1] over eight frames at once:
// the sums of the earlier inputs by powers of `damp` are gathered in three doubling steps,
// then the low-pass's state before the eight frames is added in by the powers once more.
// The state after them is taken from the gathered sums, so that from one eight to the
// next only one multiply-add waits on the one before. (Through references: a function
// that took or gave these vectors by value would change its calling convention between
// the builds for two processors.)
[[gnu::always_inline]] inline void LowPass(const Oct &o, Oct &before, Oct &s) {
    constexpr float d = kReverbDamp, d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
    constexpr Oct by1 = {0, d, d, d, d, d, d, d}, by2 = {0, 0, d2, d2, d2, d2, d2, d2},
                  by4 = {0, 0, 0, 0, d4, d4, d4, d4},
                  carry = {d, d2, d2 * d, d4, d4 * d, d4 * d2, d4 * d2 * d, d8};
    Oct v = o * (1 - d);
    v += by1 * __builtin_shufflevector(v, v, 0, 0, 1, 2, 3, 4, 5, 6);
    v += by2 * __builtin_shufflevector(v, v, 0, 0, 0, 1, 2, 3, 4, 5);
    v += by4 * __builtin_shufflevector(v, v, 0, 0, 0, 0, 0, 1, 2, 3);
    s = v + carry * before;
    before = __builtin_shufflevector(v, v, 7, 7, 7, 7, 7, 7, 7, 7) + d8 * before;
}

// One frame: the combs in parallel, then the all-passes in a row. For the frames left over
// from the eights.
[[gnu::always_inline]] inline float ReverbFrame(float *c[4], float s[4], float *p[2], int64_t j, float x,
                                                float level) {
    const float in = x * kReverbInput;
    float o[4];
    for (int k = 0; k < 4; ++k) {
        o[k] = c[k][j];
        s[k] = o[k] * (1 - kReverbDamp) + s[k] * kReverbDamp;
        c[k][j] = in + s[k] * kReverbFeedback;
    }
    float wet = ((o[0] + o[1]) + o[2]) + o[3];
    for (int k = 0; k < 2; ++k) {
        float b = p[k][j];
        p[k][j] = wet + b * kReverbAllpassGain;
        wet = b - wet;
    }
    return x + level * wet;
}

// `count` frames of one side, in place, in runs up to the nearest end of a line so that no
// place is tested per frame. Within a run eight frames go at once: every line is then at
// least eight frames long, so each frame reads what was written a whole line ago, before
// the eight are written.
[[gnu::always_inline]] inline void ReverbRuns(ReverbSide &side, float *x, int64_t count, float level) {
    for (int64_t i = 0; i < count;) {
        int64_t run = count - i;
        for (int k = 0; k < 4; ++k)
            run = std::min<int64_t>(run, static_cast<int64_t>(side.combSize[k] - side.combPos[k]));
        for (int k = 0; k < 2; ++k)
            run = std::min<int64_t>(run, static_cast<int64_t>(side.allpassSize[k] - side.allpassPos[k]));
        float *c[4], *p[2];
        for (int k = 0; k < 4; ++k)
            c[k] = side.comb[k] + side.combPos[k];
        for (int k = 0; k < 2; ++k)
            p[k] = side.allpass[k] + side.allpassPos[k];
        float *frame = x + i;
        int64_t j = 0;
        if (run >= 8) {
            Oct before[4];
            for (int k = 0; k < 4; ++k)
                before[k] = Oct{} + side.store[k];
            for (; j + 8 <= run; j += 8) {
                Oct dry, o[4], lowPass;
                Load(dry, frame + j);
                const Oct in = dry * kReverbInput;
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    Load(o[k], c[k] + j);
                    LowPass(o[k], before[k], lowPass);
                    Store(c[k] + j, in + lowPass * kReverbFeedback);
                }
                Oct wet = ((o[0] + o[1]) + o[2]) + o[3];
#pragma GCC unroll 2
                for (int k = 0; k < 2; ++k) {
                    Oct b;
                    Load(b, p[k] + j);
                    Store(p[k] + j, wet + b * kReverbAllpassGain);
                    wet = b - wet;
                }
                Store(frame + j, dry + level * wet);
            }
            for (int k = 0; k < 4; ++k)
                side.store[k] = before[k][0];
        }
        for (; j < run; ++j)
            frame[j] = ReverbFrame(c, side.store, p, j, frame[j], level);
        for (int k = 0; k < 4; ++k) {
            side.combPos[k] += static_cast<size_t>(run);
            if (side.combPos[k] == side.combSize[k])
                side.combPos[k] = 0;
        }
        for (int k = 0; k < 2; ++k) {
            side.allpassPos[k] += static_cast<size_t>(run);
            if (side.allpassPos[k] == side.allpassSize[k])
                side.allpassPos[k] = 0;
        }
        i += run;
    }
}


// Both sides, each in blocks of its own samples side by side. Built twice like the
// equalizer's cascade, for the same reason.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VYK_REVERB_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VYK_REVERB_BUILDS
#endif
VYK_REVERB_BUILDS void Reverb(ReverbSide *sides, int channels, float *frames, int64_t count, float level) {
    if (channels == 1) {
        ReverbRuns(sides[0], frames, count, level);
        return;
    }
    constexpr int64_t kBlock = 512;
    float left[kBlock], right[kBlock];
    for (int64_t i = 0; i < count; i += kBlock) {
        const int64_t n = std::min(kBlock, count - i);
        float *block = frames + i * 2;
        int64_t j = 0;
        for (; j + 8 <= n; j += 8) {
            Oct a, b;
            Load(a, block + 2 * j);
            Load(b, block + 2 * j + 8);
            Store(left + j, __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14));
            Store(right + j, __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15));
        }
        for (; j < n; ++j) {
            left[j] = block[2 * j];
            right[j] = block[2 * j + 1];
        }
        ReverbRuns(sides[0], left, n, level);
        ReverbRuns(sides[1], right, n, level);
        for (j = 0; j + 8 <= n; j += 8) {
            Oct l, r;
            Load(l, left + j);
            Load(r, right + j);
            Store(block + 2 * j, __builtin_shufflevector(l, r, 0, 8, 1, 9, 2, 10, 3, 11));
            Store(block + 2 * j + 8, __builtin_shufflevector(l, r, 4, 12, 5, 13, 6, 14, 7, 15));
        }
        for (; j < n; ++j) {
            block[2 * j] = left[j];
            block[2 * j + 1] = right[j];
        }
    }
}
} // namespace

void ReverbFx::Process(float *frames, int64_t count) {
    // The lines' places are held in locals for the whole call.
    const int sides = std::min(channels_, 2);
    ReverbSide side[2];
    for (int c = 0; c < sides; ++c) {
        for (int k = 0; k < 4; ++k) {
            Line &line = combs_[c][k];
            side[c].comb[k] = line.data.data();
            side[c].combSize[k] = line.data.size();
            side[c].combPos[k] = line.pos;
            side[c].store[k] = line.store;
        }
        for (int k = 0; k < 2; ++k) {
            Line &line = allpasses_[c][k];
            side[c].allpass[k] = line.data.data();
            side[c].allpassSize[k] = line.data.size();
            side[c].allpassPos[k] = line.pos;
        }
    }
    Reverb(side, sides, frames, count, params_.Level);
    for (int c = 0; c < sides; ++c) {
        for (int k = 0; k < 4; ++k) {
            combs_[c][k].pos = side[c].combPos[k];
            combs_[c][k].store = side[c].store[k];
        }
        for (int k = 0; k < 2; ++k)
            allpasses_[c][k].pos = side[c].allpassPos[k];
    }
}

} // namespace Audio

#include "audio/dsp/simpleeffects.h"

#include <algorithm>
#include <cmath>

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
    for (int64_t i = 0; i < count; ++i) {
        for (int c = 0; c < channels_; ++c) {
            float &slot = line_[write_ * channels_ + c];
            float delayed = slot; // the line, one delay ago
            float x = frames[i * channels_ + c];
            frames[i * channels_ + c] = x + params_.Level * delayed;
            slot = x + kRepeat * delayed;
        }
        write_ = write_ + 1 == delayFrames_ ? 0 : write_ + 1;
    }
}

FlangerFx::FlangerFx(int rate, int channels) : rate_(rate), channels_(channels) {
    size_ = static_cast<size_t>(rate * 0.006) + 2;
    line_.assign(size_ * channels_, 0.0f);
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
    constexpr int kSub = 32; // the sweep is smooth enough to be evaluated every 32 frames
    double delay = minDelay + depth * 0.5 * (1.0 + std::sin(phase_));
    for (int64_t i = 0; i < count; ++i) {
        if (i % kSub == 0) {
            // Speed 0 rests at the middle of the sweep.
            delay = minDelay + depth * 0.5 * (1.0 + std::sin(phase_));
        }
        double read = static_cast<double>(write_) + static_cast<double>(size_) - delay;
        size_t r0 = static_cast<size_t>(read);
        float frac = static_cast<float>(read - static_cast<double>(r0));
        if (r0 >= size_)
            r0 -= size_;
        size_t r1 = r0 + 1 == size_ ? 0 : r0 + 1;
        for (int c = 0; c < channels_; ++c) {
            float x = frames[i * channels_ + c];
            line_[write_ * channels_ + c] = x;
            if (!AppliesToChannel(params_.Channel, c))
                continue;
            // Reading behind the write position: r1 is one frame nearer to now than r0.
            float delayed = line_[r0 * channels_ + c] * (1 - frac) + line_[r1 * channels_ + c] * frac;
            frames[i * channels_ + c] = x + params_.WetDry * delayed;
        }
        write_ = write_ + 1 == size_ ? 0 : write_ + 1;
        phase_ += step;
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
        for (int64_t i = 0; i < count; ++i) {
            float &frame = frames[i * channels_ + c];
            const float x = frame;
            float wet = 0;
            for (int k = 0; k < 4; ++k) {
                float out = comb[k][combPos[k]];
                store[k] = out * (1 - kDamp) + store[k] * kDamp;
                comb[k][combPos[k]] = x * kInput + store[k] * kFeedback;
                combPos[k] = combPos[k] + 1 == combSize[k] ? 0 : combPos[k] + 1;
                wet += out;
            }
            for (int k = 0; k < 2; ++k) {
                float buffered = allpass[k][allpassPos[k]];
                float out = buffered - wet;
                allpass[k][allpassPos[k]] = wet + buffered * kAllpassGain;
                allpassPos[k] = allpassPos[k] + 1 == allpassSize[k] ? 0 : allpassPos[k] + 1;
                wet = out;
            }
            frame = x + params_.Level * wet;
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

// simpleeffects.h — the pre-amp volume, echo, flanger and reverb stages. Delays are
// given in samples at 44.1 kHz and scaled to the channel's rate; every value in range
// gives stable, bounded output (no stage feeds back with a gain of 1 or more).
#pragma once
#include "audio/dsp/effect.h"
#include "audio/engine.h"

#include <array>
#include <vector>

namespace Audio {

class VolumeFx final : public Effect {
public:
    explicit VolumeFx(int channels) : channels_(channels) {}
    bool Set(const VolumeFxParams &params);
    VolumeFxParams Get() const { return params_; }
    void Process(float *frames, int64_t count) override;

private:
    int channels_;
    VolumeFxParams params_;
};

// A single tap at the delay, fed by a line that repeats itself at a fixed 0.3, so one
// impulse gives an echo of `Level` at the delay and fading repeats after it.
class EchoFx final : public Effect {
public:
    static constexpr float kRepeat = 0.3f;
    EchoFx(int rate, int channels);
    bool Set(const EchoParams &params);
    EchoParams Get() const { return params_; }
    void Process(float *frames, int64_t count) override;

private:
    int rate_, channels_;
    EchoParams params_;
    std::vector<float> line_; // interleaved ring of the fed-back signal
    size_t delayFrames_ = 1, write_ = 0;
};

// A feed-forward comb whose delay sweeps between 1 and 5 ms; Speed x 10 is the sweep in
// Hz, so speed 0 leaves a fixed comb at 3 ms.
class FlangerFx final : public Effect {
public:
    FlangerFx(int rate, int channels);
    bool Set(const FlangerParams &params);
    FlangerParams Get() const { return params_; }
    void Process(float *frames, int64_t count) override;

private:
    int rate_, channels_;
    FlangerParams params_;
    std::vector<float> line_;
    size_t size_ = 0, write_ = 0;
    double phase_ = 0;
};

// A Schroeder reverb: four damped combs in parallel, the longest as long as the delay,
// then two all-passes; Level is the wet part added to the dry signal.
class ReverbFx final : public Effect {
public:
    ReverbFx(int rate, int channels);
    bool Set(const ReverbParams &params);
    ReverbParams Get() const { return params_; }
    void Process(float *frames, int64_t count) override;

private:
    struct Line {
        std::vector<float> data;
        size_t pos = 0;
        float store = 0; // the comb's low-pass state
    };
    void Build();
    int rate_, channels_;
    ReverbParams params_;
    std::array<std::array<Line, 4>, 2> combs_;
    std::array<std::array<Line, 2>, 2> allpasses_;
};

} // namespace Audio

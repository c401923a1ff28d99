// output.h — a place the mixed 16-bit stereo goes: the null output or a sound card.
#pragma once
#include <cstdint>
#include <functional>

namespace Audio {

class Output {
public:
    // Fills `frames` interleaved stereo frames; called on the output's own thread.
    using MixFunction = std::function<void(int16_t *out, int64_t frames)>;
    // Fills again the last frames written, at most `frames` of them, and returns how many
    // it filled: the output replaces that many of its newest frames with them.
    using RedoFunction = std::function<int64_t(int16_t *out, int64_t frames)>;
    virtual ~Output() = default;
    virtual bool Open(int rate, int bufferFrames, MixFunction mix) = 0;
    // Returns only once no further mix call can come.
    virtual void Close() = 0;
    // Frames mixed but not yet heard.
    virtual int LatencyFrames() const = 0;
    // An output with a long buffer can replace what it holds but has not played, so that
    // a control is heard at once: it then calls `redo` from Retake, on the caller's thread.
    virtual bool TakesBack() const { return false; }
    virtual void SetRedo(RedoFunction) {}
    virtual void Retake() {}
    // Retake for a control that comes in bursts (the wheel's notches): an output may do it
    // on a thread of its own, once for all that came while it wrote.
    virtual void RetakeSoon() { Retake(); }
};

} // namespace Audio

// nulloutput.h — device 0: plays nothing. In real time a thread consumes at the sample
// rate (a machine without a sound card still plays songs to their end); with the manual
// clock it consumes only when the engine is told to advance; for tests it can then also
// hold a buffer as a sound server does, and take back what it holds after a control.
#pragma once
#include "audio/outputs/output.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Audio {

class NullOutput final : public Output {
public:
    explicit NullOutput(bool manual, int64_t serverFrames = 0) : manual_(manual), serverFrames_(serverFrames) {}
    ~NullOutput() override { Close(); }
    bool Open(int rate, int bufferFrames, MixFunction mix) override;
    void Close() override;
    int LatencyFrames() const override { return held_.load(std::memory_order_relaxed); }
    bool TakesBack() const override { return serverFrames_ > 0; }
    void SetRedo(RedoFunction redo) override { redo_ = std::move(redo); }
    void Retake() override;
    // The manual clock with a server's buffer: plays `frames` out of the buffer, which
    // the mixer keeps full.
    void Play(int16_t *out, int64_t frames);
    // Starts or stops the real-time thread; never call it with the engine's lock held.
    void SetManual(bool manual);
    bool Manual() const;

private:
    void Run();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    MixFunction mix_;
    RedoFunction redo_;
    int rate_ = 44100;
    bool manual_;
    int64_t serverFrames_;
    std::deque<int16_t> buffer_; // what the server would hold, interleaved
    std::atomic<int> held_{0};
    bool open_ = false;
    bool stop_ = false;
};

} // namespace Audio

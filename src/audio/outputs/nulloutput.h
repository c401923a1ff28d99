// nulloutput.h — device 0: plays nothing. In real time a thread consumes at the sample
// rate (a machine without a sound card still plays songs to their end); with the manual
// clock it consumes only when the engine is told to advance.
#pragma once
#include "audio/outputs/output.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Audio {

class NullOutput final : public Output {
public:
    explicit NullOutput(bool manual) : manual_(manual) {}
    ~NullOutput() override { Close(); }
    bool Open(int rate, int bufferFrames, MixFunction mix) override;
    void Close() override;
    int LatencyFrames() const override { return 0; }
    // Starts or stops the real-time thread; never call it with the engine's lock held.
    void SetManual(bool manual);
    bool Manual() const;

private:
    void Run();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    MixFunction mix_;
    int rate_ = 44100;
    bool manual_;
    bool open_ = false;
    bool stop_ = false;
};

} // namespace Audio

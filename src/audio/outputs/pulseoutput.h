// pulseoutput.h — the system's default output through the PulseAudio server's own client
// library: one thread that wakes only when the server asks for a block, a buffer of the
// size asked for, and the playing position as the server reports it. Where no server
// runs, Open fails and the engine plays through SDL instead.
#pragma once
#include "audio/outputs/output.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace Audio {

class PulseOutput final : public Output {
public:
    // The server is asked for at most this: SDL_AUDIODRIVER naming another driver (a
    // capture to a file, say) is a choice of SDL's output and is kept.
    static bool Wanted();
    ~PulseOutput() override { Close(); }
    bool Open(int rate, int bufferFrames, MixFunction mix) override;
    void Close() override;
    // The frames written that the server has not yet played, as of now.
    int LatencyFrames() const override;
    bool TakesBack() const override { return true; }
    void SetRedo(RedoFunction redo) override { redo_ = std::move(redo); }
    // Writes again over what the server holds, but for the few milliseconds it may have
    // passed on to the sound card already.
    void Retake() override { RetakeNow(); }
    // The same on a thread of its own, returning at once: the controls that come while one
    // is written are all taken up in the next, so neither the caller nor the last of a
    // burst waits for each. A single control is retaken on the caller's thread, which is
    // running already: a thread woken on a busy machine may start late.
    void RetakeSoon() override;

private:
    static void OnContextState(pa_context *context, void *self);
    static void OnStreamState(pa_stream *stream, void *self);
    static void OnWrite(pa_stream *stream, size_t bytes, void *self);
    bool WaitReady(); // mainloop lock held
    void NoteLatency();
    void RetakeLoop();
    void RetakeNow();
    void StopRetakes();

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    MixFunction mix_;
    RedoFunction redo_;
    int rate_ = 44100;
    std::vector<int16_t> again_;
    std::thread retaker_;
    std::mutex retakeMutex_;
    std::condition_variable retakeWake_;
    bool retakeWanted_ = false, retakeQuit_ = false;
    // The frames still to be played when last written, and when that was: read on any
    // thread, so the engine never waits for the server's lock.
    std::atomic<int64_t> latencyFrames_{0};
    std::atomic<int64_t> latencyAtNs_{0};
};

} // namespace Audio

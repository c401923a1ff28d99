/*
 * Plays the mix through a PulseAudio server, using the library's threaded main loop. Open creates
 * loop, context and stream in that order, and Close takes them down in reverse. Once the stream
 * runs, the server's requests arrive in OnWrite, which mixes straight into the buffer the library
 * lends and notes the latency. RetakeSoon only raises a flag; the retaker thread then calls
 * RetakeNow, which mixes the frames not yet played again. The loop's lock guards the stream
 * against that thread, and retakeMutex_ guards the retake flags.
 */
#include "audio/outputs/pulseoutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Audio {
namespace {
constexpr int kBytesPerFrame = 4; // 16-bit stereo
// What a retake leaves alone of the newest frames the server plays: it may have mixed
// them for the sound card already.
constexpr int kRetakeGuardMs = 10;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// True when SDL_AUDIODRIVER is unset, empty or names PulseAudio; a choice such as "alsa" gives
// false.
bool PulseOutput::Wanted() {
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pulse") == 0;
}

void PulseOutput::OnContextState(pa_context *, void *self) {
    // Wakes WaitReady, which reads the new state itself.
    pa_threaded_mainloop_signal(static_cast<PulseOutput *>(self)->loop_, 0);
}

void PulseOutput::OnStreamState(pa_stream *, void *self) {
    pa_threaded_mainloop_signal(static_cast<PulseOutput *>(self)->loop_, 0);
}

// Call with the loop's lock held: the wait releases it while asleep and takes it again. Without a
// stream a ready context is enough, so Open can use this once for each stage. A failed or ended
// state returns false.
bool PulseOutput::WaitReady() {
    for (;;) {
        const pa_context_state_t context = pa_context_get_state(context_);
        if (!PA_CONTEXT_IS_GOOD(context))
            return false;
        if (context == PA_CONTEXT_READY && stream_) {
            const pa_stream_state_t stream = pa_stream_get_state(stream_);
            if (!PA_STREAM_IS_GOOD(stream))
                return false;
            if (stream == PA_STREAM_READY)
                return true;
        } else if (context == PA_CONTEXT_READY) {
            return true;
        }
        // A signal may announce a state on the way, such as connecting, so both states are read
        // again after each one.
        pa_threaded_mainloop_wait(loop_);
    }
}

bool PulseOutput::Open(int rate, int bufferFrames, MixFunction mix) {
    mix_ = std::move(mix);
    rate_ = rate;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "VYK Music Player");
    if (!context_) {
        // Close skips what was not created yet, so it serves each failure from here on.
        Close();
        return false;
    }
    pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
    // No server is started for us: without one the engine plays through SDL.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Close();
        return false;
    }
    // Taken before the loop starts, so no state change can slip in between WaitReady's check and
    // its wait.
    pa_threaded_mainloop_lock(loop_);
    bool ok = pa_threaded_mainloop_start(loop_) >= 0 && WaitReady();
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate), 2};
        stream_ = pa_stream_new(context_, "Playback", &spec, nullptr);
        ok = stream_ != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::OnWrite, this);
        // The server asks for half the buffer at a time: one wake-up a half buffer, which is
        // what makes a long buffer cheap.
        const uint32_t total = static_cast<uint32_t>(std::max(bufferFrames, 256) * kBytesPerFrame);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // For 4096 frames the target is 16384 bytes and a request at least 8192. The fields set to
        // -1 leave the choice to the server.
        attr.tlength = total;
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = total / 2;
        attr.fragsize = static_cast<uint32_t>(-1);
        // Adjusting the latency makes the target cover the whole way to the sound card, not just
        // the stream's own buffer. The two timing flags keep the latency up to date and estimate
        // it between updates, which NoteLatency and RetakeNow rely on.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) >= 0 && WaitReady();
    }
    pa_threaded_mainloop_unlock(loop_);
    if (!ok) {
        // Called after the unlock, because Close stops the loop and that waits for its thread.
        Close();
        return false;
    }
    retakeQuit_ = false;
    // Started last, so a failed Open leaves no retaker behind.
    retaker_ = std::thread(&PulseOutput::RetakeLoop, this);
    return true;
}

void PulseOutput::StopRetakes() {
    {
        // Setting the flag under the mutex keeps the retaker from missing it between testing its
        // condition and falling asleep.
        std::lock_guard lock(retakeMutex_);
        retakeQuit_ = true;
    }
    retakeWake_.notify_all();
    if (retaker_.joinable())
        retaker_.join();
}

void PulseOutput::Close() {
    // No retake once the caller is told that no further mix call can come.
    StopRetakes();
    if (!loop_)
        return;
    // The retaker must be joined before this lock is taken: RetakeNow needs the same lock, and
    // waiting for it here would deadlock.
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // Released before stopping, since the loop's thread needs the lock to finish.
    pa_threaded_mainloop_unlock(loop_);
    // Stopping joins the loop's thread: after it no further mix call can come.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

// Runs on the loop's thread with its lock held, so the mix function must not wait for a thread
// that needs that lock.
void PulseOutput::OnWrite(pa_stream *stream, size_t bytes, void *self) {
    auto *output = static_cast<PulseOutput *>(self);
    // The library may lend a smaller block than was asked for, so the request is filled in several
    // rounds if needed.
    while (bytes >= kBytesPerFrame) {
        void *data = nullptr;
        size_t length = bytes;
        if (pa_stream_begin_write(stream, &data, &length) < 0 || !data)
            return;
        // Cut to whole frames: 1023 bytes become 1020.
        length = std::min(length, bytes) / kBytesPerFrame * kBytesPerFrame;
        if (length == 0) {
            // Gives back the block begun above, as nothing will be written into it.
            pa_stream_cancel_write(stream);
            return;
        }
        output->mix_(static_cast<int16_t *>(data), static_cast<int64_t>(length / kBytesPerFrame));
        if (pa_stream_write(stream, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= length;
    }
    output->NoteLatency();
}

void PulseOutput::NoteLatency() {
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0)
        return;
    // 50000 microseconds at 44100 Hz are 2205 frames; a negative latency counts as none.
    const int64_t frames = negative ? 0 : static_cast<int64_t>(usec) * rate_ / 1000000;
    latencyAtNs_.store(SteadyNs(), std::memory_order_relaxed);
    latencyFrames_.store(frames, std::memory_order_relaxed);
}

void PulseOutput::RetakeSoon() {
    {
        std::lock_guard lock(retakeMutex_);
        // A flag, not a count: requests that arrive before the retaker wakes are served by one
        // retake.
        retakeWanted_ = true;
    }
    retakeWake_.notify_one();
}

void PulseOutput::RetakeLoop() {
    std::unique_lock lock(retakeMutex_);
    for (;;) {
        retakeWake_.wait(lock, [this] { return retakeWanted_ || retakeQuit_; });
        if (retakeQuit_)
            return;
        // Cleared before the work, so a request that comes during RetakeNow leads to another
        // round.
        retakeWanted_ = false;
        // Released so that RetakeSoon does not wait for the mixing.
        lock.unlock();
        RetakeNow();
        lock.lock();
    }
}

void PulseOutput::RetakeNow() {
    if (!loop_ || !redo_)
        return;
    pa_threaded_mainloop_lock(loop_);
    pa_usec_t usec = 0;
    int negative = 0;
    if (stream_ && pa_stream_get_latency(stream_, &usec, &negative) >= 0 && !negative) {
        // A latency of 200 ms at 44100 Hz is 8820 frames, less 441 for the guard: 8379 may be
        // replaced. Below the guard the result is negative and is raised to 0 for the call.
        const int64_t held = static_cast<int64_t>(usec) * rate_ / 1000000 - int64_t(rate_) * kRetakeGuardMs / 1000;
        // Called with nothing held too: the controls noted for it are then done with.
        {
            again_.resize(static_cast<size_t>(std::max<int64_t>(held, 0) * 2));
            // redo_ may fill fewer frames than offered. The write then starts `filled` frames
            // before the write position and ends exactly on it, so the stream gets no longer.
            const int64_t filled = redo_(again_.data(), std::max<int64_t>(held, 0));
            // Written over the newest `filled` frames: the server mixes them again.
            if (filled > 0 && pa_stream_write(stream_, again_.data(), static_cast<size_t>(filled * kBytesPerFrame),
                                              nullptr, -filled * kBytesPerFrame, PA_SEEK_RELATIVE) >= 0)
                NoteLatency();
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

// Estimates between notes: the latency last stored, less what has played since then.
int PulseOutput::LatencyFrames() const {
    const int64_t frames = latencyFrames_.load(std::memory_order_relaxed);
    const int64_t elapsedNs = SteadyNs() - latencyAtNs_.load(std::memory_order_relaxed);
    // Going to microseconds first keeps the product small: 20 ms are 20000 microseconds, or 882
    // frames at 44100 Hz.
    const int64_t played = elapsedNs / 1000 * rate_ / 1000000;
    // When no new note comes for long, the estimate stops at 0 instead of turning negative.
    return static_cast<int>(std::clamp<int64_t>(frames - played, 0, frames));
}

} // namespace Audio

/*
 * Consumes mixed audio without playing it, in one of two ways. In real time the thread in Run asks
 * the mix function for as many frames as the steady clock says are due. With the manual clock no
 * thread runs, and Play draws frames through buffer_, whose newest part Retake can have filled
 * again. mutex_ guards the flags shared with the thread but not buffer_.
 */
#include "audio/outputs/nulloutput.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Audio {
namespace {
// Each wake-up costs more than the mixing it does; 40 ms blocks keep the thread cheap
// and are still finer than the player's 80 ms heartbeat.
constexpr int kPeriodMs = 40;
} // namespace

bool NullOutput::Open(int rate, int, MixFunction mix) {
    {
        std::lock_guard lock(mutex_);
        rate_ = rate;
        mix_ = std::move(mix);
        open_ = true;
    }
    // Starts the thread if the clock is real time. SetManual locks mutex_ itself, so the block
    // above must have released it.
    SetManual(manual_);
    return true;
}

void NullOutput::Close() {
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        stop_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, because Run needs it to wake and see stop_.
    if (thread_.joinable())
        thread_.join();
}

bool NullOutput::Manual() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

void NullOutput::SetManual(bool manual) {
    bool stopThread;
    {
        std::lock_guard lock(mutex_);
        manual_ = manual;
        stopThread = manual || !open_;
        if (stopThread)
            stop_ = true;
    }
    wake_.notify_all();
    if (stopThread && thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    // A thread that is already running is kept, so repeated calls do not start a second one.
    if (!manual_ && open_ && !thread_.joinable()) {
        stop_ = false;
        thread_ = std::thread(&NullOutput::Run, this);
    }
}

void NullOutput::Run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int64_t consumed = 0;
    std::vector<int16_t> block;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return stop_; });
        if (stop_)
            break;
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Counted from the start rather than block by block, so rounding does not add up over
        // time.
        int64_t due = static_cast<int64_t>(elapsed * rate_) - consumed;
        MixFunction mix = mix_;
        lock.unlock();
        // After a long stall (a suspended machine) skip ahead instead of racing to catch up.
        if (due > rate_) {
            // At 44100 Hz a 10 s stall makes 441000 frames due: 436590 are counted as consumed
            // unmixed and 4410 are mixed.
            consumed += due - rate_ / 10;
            due = rate_ / 10;
        }
        block.resize(static_cast<size_t>(due * 2));
        if (due > 0)
            mix(block.data(), due);
        consumed += due;
        lock.lock();
    }
}

void NullOutput::Play(int16_t *out, int64_t frames) {
    // Enough to play `frames` and leave serverFrames_ behind: with 1000 to hold, 900 held and 200
    // to play, 300 are mixed.
    const int64_t want = serverFrames_ + frames - static_cast<int64_t>(buffer_.size() / 2);
    if (want > 0) {
        std::vector<int16_t> mixed(static_cast<size_t>(want * 2));
        mix_(mixed.data(), want);
        buffer_.insert(buffer_.end(), mixed.begin(), mixed.end());
    }
    std::copy_n(buffer_.begin(), frames * 2, out);
    buffer_.erase(buffer_.begin(), buffer_.begin() + frames * 2);
    held_.store(static_cast<int>(buffer_.size() / 2), std::memory_order_relaxed);
}

void NullOutput::Retake() {
    const auto held = static_cast<int64_t>(buffer_.size() / 2);
    if (!redo_)
        return;
    // Called with nothing held too: the controls noted for it are then done with.
    std::vector<int16_t> again(static_cast<size_t>(held * 2));
    const int64_t filled = redo_(again.data(), held);
    // The redone frames replace the newest ones, at the back; older frames that redo_ did not fill
    // stay.
    buffer_.erase(buffer_.end() - filled * 2, buffer_.end());
    buffer_.insert(buffer_.end(), again.begin(), again.begin() + filled * 2);
}

} // namespace Audio

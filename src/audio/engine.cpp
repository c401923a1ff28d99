#include "audio/engine.h"
#include "audio/streamopen.h"

#include "audio/cd/cddrive.h"
#include "audio/channel.h"
#include "audio/decoders/filedecoder.h"
#include "audio/dsp/peakeq.h"
#include "audio/dsp/simpleeffects.h"
#include "audio/heldspan.h"
#include "audio/mixprobe.h"
#include "audio/preload.h"
#include "audio/net/netdecoder.h"
#include "audio/outputs/nulloutput.h"
#include "audio/outputs/pulseoutput.h"
#include "audio/outputs/sdloutput.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>


namespace Audio {
namespace {

constexpr int kNullDevice = 0;
constexpr int kDefaultDevice = 1;
constexpr int kMinDeviceBufferMs = 20;
// The device asks for this much at most per call, whatever the buffer setting: a pause,
// a volume change or the start of a fade is heard within it. The buffer setting sizes
// what each stream decodes ahead instead.
constexpr int kMaxDevicePeriodMs = 20;
// A sound server is given this much ahead: it then wakes the output a few times a second
// instead of every period, and a control is heard at once all the same, since what the
// server holds is filled again.
constexpr int kServerBufferMs = 200;
// An output that holds a long buffer mixes in short blocks: a control that restarts a
// stream at a block's end (6 ms apart) is then heard soon after it.
constexpr int64_t kHeldBlockFrames = 256;
// What is kept of the frames given to such an output, more than it holds.
constexpr int kHeldMs = 500;
// Streams decode at least this far ahead, so that a short buffer setting still covers a
// few periods and a slow read.
constexpr int kMinDecodeAheadMs = 100;
constexpr int64_t kMixBlockFrames = 4096;

thread_local Error lastError = Error::Ok;

// ClipTo16 while the pause gain and the applied master volume move towards their targets
// by `step` a frame.
void RampTo16(const float *sum, float &gain, float gainTarget, float &volume, float volumeTarget, float step,
              int16_t *target, int64_t frames) {
    for (int64_t f = 0; f < frames; ++f) {
        gain = Approach(gain, gainTarget, step);
        volume = Approach(volume, volumeTarget, step);
        const float scale = gain * volume * 32768.0f;
        for (int64_t i = f * 2; i < f * 2 + 2; ++i)
            target[i] = static_cast<int16_t>(std::lrint(std::clamp(sum[i] * scale, -32768.0f, 32767.0f)));
    }
}

struct ProbeState {
    std::atomic<bool> on{false};
    std::mutex mutex;
    std::vector<MixProbe::Call> calls;
};
ProbeState &Probe() {
    static ProbeState probe;
    return probe;
}

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename T> T Fail(Error error, T value) {
    lastError = error;
    return value;
}
template <typename T> T Ok(T value) {
    lastError = Error::Ok;
    return value;
}

// A control on a stream that the next Redo fills into the frames the output holds.
struct Edit {
    // Level: the stream's own volume or pan, set or sliding. Cut: a stop without a fade-out.
    enum class Kind { Stop, Cut, Restart, Retime, Level };
    Kind kind;
    std::shared_ptr<Channel> channel; // kept until then, even once freed
    int64_t frame = 0;                // Restart: the source frame it plays from
};

// A stopped stream's fade-out, added to the next frames mixed.
struct FadeTail {
    Handle stream;
    std::vector<float> sum;
};

struct DeviceSlot {
    std::string name;
    std::string sdlName; // empty for the default output
    bool open = false;
    int rate = 44100;
    // The frames mixed but not yet heard, as the output knows them now: with a sound
    // server that is the server's own account of its buffer.
    int Latency() const {
        const int64_t queued = output ? output->LatencyFrames() : 0;
        if (!held.Active())
            return static_cast<int>(queued);
        // The silence a pause gave out plays before the frames it held back.
        return static_cast<int>(held.Pending() + std::max<int64_t>(0, queued - held.SilentOut()));
    }
    int64_t clock = 0; // frames mixed since the device opened
    float gain = 1.0f;   // 0 once a pause has faded out, 1 once a resume has faded in
    float volume = 1.0f; // the master volume as applied, which follows a change in a ramp
    std::shared_ptr<Output> output;
    std::vector<float> sum;
    std::vector<FadeTail> tail; // stopped streams' fade-outs, added to the next frames mixed
    HeldSpan held;           // active when the output takes back what it holds
    std::vector<Edit> edits; // controls since the last Redo
};

// Everything the engine holds, behind one lock: the output threads mix under it, and
// every call from the player takes it, so a channel never changes while it is mixed.
class EngineState {
public:
    ~EngineState() { CloseAll(); }

    std::mutex mutex;
    std::unordered_map<Handle, std::shared_ptr<Channel>> channels;
    std::unordered_map<Handle, Handle> fxOwner; // effect -> channel
    uint32_t lastHandle = 0;
    std::vector<DeviceSlot> devices;
    bool listed = false;
    int current = -1;
    bool paused = false;
    float masterVolume = 1.0f;
    int deviceBufferMs = 500;
    int netPlaylist = 0;
    int netReadTimeout = 5000;
    int netTimeout = 5000;
    std::string netCaFile;
    std::unordered_set<Handle> freeAfterSlide; // channels freed when their volume slide ends
    std::unordered_map<Handle, Handle> followers; // a playing stream -> the stream it hands over to
    bool nullManual = false;
    bool nullDecodeAhead = false; // on the manual clock too
    int nullServerBufferMs = 0;   // the null output holds this much as a sound server does

    Handle NewHandle() { return ++lastHandle; }

    // The null output and the default are always there; the system's own outputs are
    // asked for only when a caller looks past them, since SDL's audio start-up costs time
    // and a hot-plug thread.
    void ListDevicesLocked(bool withSystemOutputs) {
        auto add = [this](std::string name, std::string sdlName) {
            DeviceSlot slot;
            slot.name = std::move(name);
            slot.sdlName = std::move(sdlName);
            devices.push_back(std::move(slot));
        };
        if (devices.empty()) {
            add("No sound", "");
            add("Default", "");
        }
        if (!withSystemOutputs || listed)
            return;
        listed = true;
        for (const std::string &name : SdlOutput::ListDevices())
            add(name, name);
    }

    std::shared_ptr<Channel> Find(Handle handle) {
        if (handle == 0)
            return nullptr;
        auto it = channels.find(handle);
        return it == channels.end() ? nullptr : it->second;
    }

    // Frees a channel, its effects and (with FreeSource) the source it wraps.
    bool FreeLocked(Handle handle) {
        auto channel = Find(handle);
        if (!channel)
            return false;
        for (Handle fx : channel->EffectHandles())
            fxOwner.erase(fx);
        channels.erase(handle);
        DropFollowerLocked(handle);
        if ((channel->Flags() & Flag::FreeSource) && channel->WrappedSource())
            FreeLocked(channel->WrappedSource()->GetHandle());
        return true;
    }

    // Ends every hand-over from or to `handle`; a stream that no longer hands over plays to
    // its own end again.
    void DropFollowerLocked(Handle handle, bool asFollowerOnly = false) {
        for (auto it = followers.begin(); it != followers.end();) {
            if (it->second != handle && (asFollowerOnly || it->first != handle)) {
                ++it;
                continue;
            }
            if (auto previous = Find(it->first))
                previous->SetEndFrame(-1);
            it = followers.erase(it);
        }
    }

    // Gives the output to retake once the lock is let go, if any. Without `fade` the sound
    // ends on the frame heard.
    std::shared_ptr<Output> StopLocked(const std::shared_ptr<Channel> &channel, bool fade = true) {
        DropFollowerLocked(channel->GetHandle());
        std::shared_ptr<Output> retake;
        if (channel->State() == Channel::Run::Playing && !channel->Ended())
            retake = NoteEditLocked(channel, fade ? Edit::Kind::Stop : Edit::Kind::Cut, 0);
        if (fade)
            FadeOutLocked(*channel);
        channel->Stop();
        if (channel->Flags() & Flag::AutoFree)
            FreeLocked(channel->GetHandle());
        return retake;
    }

    // A stream stopped while it is heard goes on for a few milliseconds, fading to
    // silence: a stop in the middle of a wave would be heard as a click.
    void FadeOutLocked(Channel &channel) {
        const int device = channel.Device();
        if (channel.IsDecodeOnly() || device < 0 || device >= static_cast<int>(devices.size()))
            return;
        DeviceSlot &slot = devices[device];
        if (!slot.open || (paused && slot.gain <= 0.0f))
            return;
        const int64_t frames = RampFrames(slot.rate);
        FadeTail tail{channel.GetHandle(), std::vector<float>(static_cast<size_t>(frames * 2), 0.0f)};
        channel.MixFadeOut(tail.sum.data(), frames, slot.rate, slot.clock);
        slot.tail.push_back(std::move(tail));
    }

    // A stopped stream that plays again goes on itself: its own fade-out is no longer
    // heard. Another stream started after a stop plays under the stopped one's fade-out,
    // so that the stop does not click.
    static void DropTailLocked(DeviceSlot &slot, Handle stream) {
        slot.tail.erase(std::remove_if(slot.tail.begin(), slot.tail.end(),
                                       [stream](const FadeTail &tail) { return tail.stream == stream; }),
                        slot.tail.end());
    }

    void Mix(int device, int16_t *out, int64_t frames) {
        std::lock_guard lock(mutex);
        if (device >= 0 && device < static_cast<int>(devices.size()) && devices[device].open &&
            devices[device].held.Active()) {
            MixHeldLocked(device, devices[device], out, frames);
            return;
        }
        if (device < 0 || device >= static_cast<int>(devices.size()) || !devices[device].open ||
            (paused && devices[device].gain <= 0.0f)) {
            std::memset(out, 0, static_cast<size_t>(frames) * 4);
            if (device >= 0 && device < static_cast<int>(devices.size()))
                devices[device].tail.clear();
            return;
        }
        DeviceSlot &slot = devices[device];
        const float gainTarget = paused ? 0.0f : 1.0f;
        const float step = RampStep(slot.rate);
        for (int64_t done = 0; done < frames;) {
            if (paused && slot.gain <= 0.0f) {
                // Faded out: the streams stand still until the resume.
                std::memset(out + done * 2, 0, static_cast<size_t>(frames - done) * 4);
                slot.tail.clear();
                return;
            }
            int64_t block = std::min(kMixBlockFrames, frames - done);
            // A pause mixes only the frames its fade takes, so the resume goes on from there.
            if (paused)
                block = std::min<int64_t>(block, static_cast<int64_t>(std::ceil(slot.gain / step)));
            slot.sum.assign(static_cast<size_t>(block * 2), 0.0f);
            for (auto &[handle, channel] : channels)
                if (channel->Device() == device && !channel->IsDecodeOnly())
                    channel->MixInto(slot.sum.data(), block, slot.rate, slot.clock);
            HandOverLocked(device, slot, slot.sum.data(), block);
            AddTailLocked(slot, slot.sum.data(), block);
            slot.clock += block;
            if (slot.gain == gainTarget && slot.volume == masterVolume)
                ClipTo16(slot.sum.data(), masterVolume, out + done * 2, block * 2);
            else
                RampTo16(slot.sum.data(), slot.gain, gainTarget, slot.volume, masterVolume, step, out + done * 2,
                         block);
            done += block;
            StopFinishedLocked(device, slot);
        }
    }

    void StopFinishedLocked(int device, DeviceSlot &slot) {
        // A stream that ended stops once its last frame has been heard.
        std::vector<std::shared_ptr<Channel>> finished;
        for (auto &[handle, channel] : channels)
            if (channel->Device() == device && channel->Ended() && channel->State() == Channel::Run::Playing &&
                slot.clock - slot.Latency() >= channel->EndClock())
                finished.push_back(channel);
        for (auto &channel : finished)
            StopLocked(channel);
        // A freed stream waits for its decoding worker: let that happen off this thread.
        if (!finished.empty())
            std::thread([finished = std::move(finished)] {}).detach();
        FreeSlidOutLocked(device);
    }

    // The mixer of an output that holds a long buffer: what it mixed is kept until heard,
    // so that Redo can fill it again after a control.
    void MixHeldLocked(int device, DeviceSlot &slot, int16_t *out, int64_t frames) {
        HeldSpan &held = slot.held;
        const float gainTarget = paused ? 0.0f : 1.0f;
        const float step = RampStep(slot.rate);
        for (int64_t done = 0; done < frames;) {
            if (paused && slot.gain <= 0.0f) {
                // Faded out: the streams stand still, and the frames mixed after the fade
                // wait for the resume.
                std::memset(out + done * 2, 0, static_cast<size_t>(frames - done) * 4);
                held.GiveSilence(frames - done);
                slot.tail.clear();
                return;
            }
            if (held.Pending() > 0) {
                done += held.Render(out + done * 2, frames - done, slot.gain, gainTarget, slot.volume, masterVolume,
                                    step);
                continue;
            }
            const int64_t block = std::min(kHeldBlockFrames, frames - done);
            float *sum = held.Grow(block);
            for (auto &[handle, channel] : channels)
                if (channel->Device() == device && !channel->IsDecodeOnly())
                    channel->MixInto(sum, block, slot.rate, slot.clock);
            HandOverLocked(device, slot, sum, block);
            AddTailLocked(slot, sum, block);
            slot.clock += block;
            done += held.Render(out + done * 2, block, slot.gain, gainTarget, slot.volume, masterVolume, step);
            StopFinishedLocked(device, slot);
        }
    }

    // Fills again up to `frames` of the newest frames the output holds, as the controls
    // since the last call have them: streams stopped fade out there, streams moved or
    // started play there from their new place.
    int64_t Redo(int device, int16_t *out, int64_t frames) {
        std::vector<Edit> edits;
        int64_t done = 0;
        {
            std::lock_guard lock(mutex);
            if (device < 0 || device >= static_cast<int>(devices.size()) || !devices[device].open ||
                !devices[device].held.Active())
                return 0;
            DeviceSlot &slot = devices[device];
            edits.swap(slot.edits);
            done = slot.held.Rewind(frames, slot.gain, slot.volume);
            if (done > 0) {
                ApplyEditsLocked(slot, edits);
                MixHeldLocked(device, slot, out, done);
            }
        }
        // A stopped stream kept for its edit may be the last reference: freed off the lock.
        if (!edits.empty())
            std::thread([edits = std::move(edits)] {}).detach();
        return done;
    }

    void ApplyEditsLocked(DeviceSlot &slot, const std::vector<Edit> &edits) {
        HeldSpan &held = slot.held;
        const int64_t from = held.OutputEnd(), to = held.End();
        const int64_t fade = RampFrames(slot.rate);
        for (const Edit &edit : edits) {
            Channel &channel = *edit.channel;
            if (edit.kind == Edit::Kind::Stop || edit.kind == Edit::Kind::Cut) {
                if (channel.SubtractHeld(held.Sum(from), from, to, edit.kind == Edit::Kind::Stop ? fade : 0))
                    DropTailLocked(slot, channel.GetHandle()); // the fade is in the frames filled again
                continue;
            }
            if (edit.kind == Edit::Kind::Level) {
                if (channel.State() == Channel::Run::Playing)
                    channel.RelevelHeld(held.Sum(from), from, to);
                continue;
            }
            const bool retime = edit.kind == Edit::Kind::Retime;
            // A new tempo left the frames decoded ahead as they were, for the stream to be
            // started over here: where it is not, they are stretched again as they wait.
            const auto notPlaced = [&] {
                if (retime)
                    channel.Restretch();
            };
            int64_t at = from, frame = edit.frame;
            if (retime && !channel.MarkAtOrAfter(from, &at, &frame)) {
                notPlaced();
                continue;
            }
            // A seek was made already where nothing is filled again.
            if (at > to || (at == to && !retime)) {
                notPlaced();
                continue;
            }
            channel.SubtractHeld(held.Sum(at), at, to, 0);
            if (channel.State() != Channel::Run::Playing ||
                !(retime ? channel.RewindTo(at, frame) : channel.SeekFrame(frame))) {
                notPlaced();
                continue;
            }
            // In the mixer's own blocks: a block's end is where a further control can take
            // the stream up again.
            channel.SetFillNow(true);
            for (int64_t clock = at; clock < to; clock += kHeldBlockFrames)
                channel.MixInto(held.Sum(clock), std::min(kHeldBlockFrames, to - clock), slot.rate, clock);
            channel.SetFillNow(false);
        }
    }

    // Notes a control on `channel` for the next Redo of its device, and gives the output
    // to retake once the lock is let go (none when its output holds no long buffer).
    std::shared_ptr<Output> NoteEditLocked(const std::shared_ptr<Channel> &channel, Edit::Kind kind,
                                           int64_t frame) {
        if (!TakesBackLocked(*channel))
            return nullptr;
        DeviceSlot &slot = devices[channel->Device()];
        // The wheel's notches before a retake: one start-over at the last tempo does, and
        // one filling again at the last level.
        if ((kind == Edit::Kind::Retime || kind == Edit::Kind::Level) && !slot.edits.empty() &&
            slot.edits.back().kind == kind && slot.edits.back().channel == channel)
            return slot.output;
        slot.edits.push_back(Edit{kind, channel, frame});
        return slot.output;
    }

    // A change of a playing stream's volume or pan, heard at once where its output holds a
    // long buffer.
    std::shared_ptr<Output> NoteLevelLocked(const std::shared_ptr<Channel> &channel, Attribute attribute) {
        if ((attribute != Attribute::Volume && attribute != Attribute::Pan) ||
            channel->State() != Channel::Run::Playing)
            return nullptr;
        return NoteEditLocked(channel, Edit::Kind::Level, 0);
    }

    // Whether a control on `channel` is filled again into what its output holds.
    bool TakesBackLocked(Channel &channel) {
        const int device = channel.Device();
        return !channel.IsDecodeOnly() && device >= 0 && device < static_cast<int>(devices.size()) &&
               devices[device].open && devices[device].held.Active() &&
               dynamic_cast<Net::NetDecoder *>(&channel.Source()) == nullptr;
    }
    // Whether a new tempo on `channel` starts it over where the output holds its frames.
    bool RefilledLocked(Channel &channel) {
        return channel.State() == Channel::Run::Playing && TakesBackLocked(channel);
    }

    // The outputs that take back what they hold, for a control every stream hears.
    std::vector<std::shared_ptr<Output>> HoldingOutputsLocked() {
        std::vector<std::shared_ptr<Output>> outputs;
        for (DeviceSlot &slot : devices)
            if (slot.open && slot.held.Active())
                outputs.push_back(slot.output);
        return outputs;
    }

    void AddTailLocked(DeviceSlot &slot, float *sum, int64_t block) {
        for (FadeTail &tail : slot.tail) {
            const size_t samples = std::min(static_cast<size_t>(block * 2), tail.sum.size());
            for (size_t i = 0; i < samples; ++i)
                sum[i] += tail.sum[i];
            tail.sum.erase(tail.sum.begin(), tail.sum.begin() + static_cast<std::ptrdiff_t>(samples));
        }
        slot.tail.erase(std::remove_if(slot.tail.begin(), slot.tail.end(),
                                       [](const FadeTail &tail) { return tail.sum.empty(); }),
                        slot.tail.end());
    }

    // A stream that ran out in this block starts its follower on the next frame, in the
    // same block, so the two follow each other without a gap.
    void HandOverLocked(int device, DeviceSlot &slot, float *sum, int64_t block) {
        for (auto it = followers.begin(); it != followers.end();) {
            auto previous = Find(it->first), next = Find(it->second);
            if (!previous || !next) {
                it = followers.erase(it);
                continue;
            }
            if (previous->Device() != device || !previous->Ended()) {
                ++it;
                continue;
            }
            it = followers.erase(it);
            if (next->Device() != device || !next->Play(false))
                continue;
            const int64_t offset = std::clamp<int64_t>(previous->EndClock() - slot.clock, 0, block);
            next->MixInto(sum + offset * 2, block - offset, slot.rate, slot.clock + offset);
        }
    }

    // Where a stream that is about to play decodes: on its worker, except on the null
    // output's manual clock (exact, repeatable tests and renders) and for a network
    // stream, whose decoder already works ahead on a thread of its own.
    void SetAheadLocked(Channel &channel) {
        bool async = !(channel.Device() == kNullDevice && nullManual && !nullDecodeAhead) &&
                     dynamic_cast<Net::NetDecoder *>(&channel.Source()) == nullptr;
        int64_t frames = static_cast<int64_t>(std::max(deviceBufferMs, kMinDecodeAheadMs)) * channel.Rate() / 1000;
        channel.SetAhead(async, frames);
        const int device = channel.Device();
        if (device >= 0 && device < static_cast<int>(devices.size()) && devices[device].held.Active())
            channel.KeepHeld(static_cast<int64_t>(devices[device].rate) * kHeldMs / 1000);
    }

    // Frees the channels whose volume slide has ended; a network stream's download is
    // ended off the mixing thread, since that waits for its threads.
    void FreeSlidOutLocked(int device) {
        std::vector<std::shared_ptr<Channel>> released;
        for (auto it = freeAfterSlide.begin(); it != freeAfterSlide.end();) {
            auto channel = Find(*it);
            if (channel && channel->Device() == device && channel->IsSliding(Attribute::Volume)) {
                ++it;
                continue;
            }
            if (channel && channel->Device() == device) {
                released.push_back(channel);
                FreeLocked(*it);
            }
            it = channel && channel->Device() != device ? std::next(it) : freeAfterSlide.erase(it);
        }
        if (!released.empty())
            std::thread([released = std::move(released)] {}).detach();
    }

    // Opens a device's output; called without the lock, since an output may start mixing
    // at once.
    std::shared_ptr<Output> OpenOutput(int device, const std::string &sdlName, int rate, int bufferMs,
                                       bool manual) {
        int bufferFrames = std::min(std::max(bufferMs, kMinDeviceBufferMs), kMaxDevicePeriodMs) * rate / 1000;
        std::shared_ptr<Output> output;
        if (device == kNullDevice)
            output = std::make_shared<NullOutput>(manual, int64_t(nullServerBufferMs) * rate / 1000);
        else if (device == kDefaultDevice && PulseOutput::Wanted())
            output = std::make_shared<PulseOutput>();
        else
            output = std::make_shared<SdlOutput>(sdlName);
        auto mix = [this, device](int16_t *out, int64_t frames) {
            ProbeState &probe = Probe();
            if (!probe.on.load(std::memory_order_relaxed) || device == kNullDevice) {
                Mix(device, out, frames);
                return;
            }
            int64_t start = SteadyNs();
            Mix(device, out, frames);
            int64_t end = SteadyNs();
            int peak = 0;
            for (int64_t i = 0; i < frames * 2; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(out[i])));
            std::lock_guard lock(probe.mutex);
            if (probe.calls.size() < 100000)
                probe.calls.push_back(MixProbe::Call{end, frames, end - start, peak});
        };
        output->SetRedo([this, device](int16_t *out, int64_t frames) { return Redo(device, out, frames); });
        if (dynamic_cast<PulseOutput *>(output.get())) {
            if (output->Open(rate, kServerBufferMs * rate / 1000, mix))
                return output;
            // No sound server here: SDL finds the sound card itself.
            output = std::make_shared<SdlOutput>(sdlName);
        }
        if (!output->Open(rate, bufferFrames, mix))
            return nullptr;
        return output;
    }

    void CloseAll() {
        std::vector<std::shared_ptr<Output>> outputs;
        std::unordered_map<Handle, std::shared_ptr<Channel>> closing; // freed after the lock
        {
            std::lock_guard lock(mutex);
            closing.swap(channels);
            fxOwner.clear();
            for (DeviceSlot &slot : devices) {
                if (slot.output)
                    outputs.push_back(std::move(slot.output));
                slot.output.reset();
                slot.open = false;
                slot.clock = 0;
                slot.tail.clear();
            }
            current = -1;
            paused = false;
        }
        for (auto &output : outputs)
            output->Close();
    }
};

EngineState &State() {
    static EngineState state;
    return state;
}

// Looks a channel up under the held lock; a miss records the handle error.
#define VYK_FIND_CHANNEL(var, handle, failValue)                                                             \
    auto var = state.Find(handle);                                                                           \
    if (!var)                                                                                                \
        return Fail(Error::Handle, failValue);

int64_t HeardFrameLocked(EngineState &state, Channel &channel) {
    if (channel.IsDecodeOnly() || channel.Device() < 0 ||
        channel.Device() >= static_cast<int>(state.devices.size()))
        return channel.NextFrame();
    const DeviceSlot &slot = state.devices[channel.Device()];
    return channel.HeardFrame(slot.clock, slot.Latency());
}

// The frames of `channel` mixed but not yet heard, at the rate its meter holds: the meter
// reads behind them, so that levels and the spectrum show what is heard.
int64_t UnheardFramesLocked(EngineState &state, Channel &channel) {
    if (channel.Device() < 0 || channel.Device() >= static_cast<int>(state.devices.size()))
        return 0;
    const DeviceSlot &slot = state.devices[channel.Device()];
    return static_cast<int64_t>(slot.Latency()) * channel.LevelRate() / std::max(1, slot.rate);
}

Net::NetDecoder *NetStreamOf(Channel &channel) {
    return dynamic_cast<Net::NetDecoder *>(&channel.Source());
}

bool IsStalledNetStream(Channel &channel) {
    auto *net = NetStreamOf(channel);
    return net && !channel.Ended() && net->Stalled();
}

Handle AddStream(EngineState &state, std::shared_ptr<Channel> channel) {
    Handle handle = channel->GetHandle();
    state.channels.emplace(handle, std::move(channel));
    return Ok(handle);
}

} // namespace

void MixProbe::Enable(bool on) {
    Probe().on = on;
}

std::vector<MixProbe::Call> MixProbe::Take() {
    ProbeState &probe = Probe();
    std::lock_guard lock(probe.mutex);
    std::vector<Call> calls;
    calls.swap(probe.calls);
    return calls;
}

uint32_t GetVersion() {
    return kVersion;
}

Error ErrorGetCode() {
    return lastError;
}

bool SetConfig(ConfigOption option, int value) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    switch (option) {
    case ConfigOption::DeviceBuffer:
        if (value < 0)
            return Fail(Error::IllegalParameter, false);
        state.deviceBufferMs = value;
        return Ok(true);
    case ConfigOption::NetPlaylist:
        state.netPlaylist = value;
        return Ok(true);
    case ConfigOption::NetReadTimeout:
        state.netReadTimeout = value;
        return Ok(true);
    case ConfigOption::NetTimeout:
        state.netTimeout = value;
        return Ok(true);
    }
    return Fail(Error::IllegalType, false);
}

int GetConfig(ConfigOption option) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    switch (option) {
    case ConfigOption::DeviceBuffer:
        return state.deviceBufferMs;
    case ConfigOption::NetPlaylist:
        return state.netPlaylist;
    case ConfigOption::NetReadTimeout:
        return state.netReadTimeout;
    case ConfigOption::NetTimeout:
        return state.netTimeout;
    }
    return Fail(Error::IllegalType, -1);
}

std::optional<DeviceInfo> GetDeviceInfo(int device) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    state.ListDevicesLocked(device > 0);
    if (device < 0 || device >= static_cast<int>(state.devices.size()))
        return Fail(Error::Device, std::optional<DeviceInfo>());
    const DeviceSlot &slot = state.devices[device];
    DeviceInfo info;
    info.Name = slot.name;
    info.Default = device == kDefaultDevice;
    info.Enabled = device == kNullDevice || SdlOutput::Available();
    info.Initialised = slot.open;
    return Ok(std::optional<DeviceInfo>(info));
}

bool Init(int device, int frequency, uint32_t) {
    EngineState &state = State();
    bool fallBack = device == -1;
    if (device == -1)
        device = kDefaultDevice;
    if (frequency <= 0)
        frequency = 44100;
    if (frequency < 8000 || frequency > 384000)
        return Fail(Error::IllegalParameter, false);
    std::string sdlName;
    int bufferMs;
    bool manual;
    {
        std::lock_guard lock(state.mutex);
        state.ListDevicesLocked(device > kDefaultDevice);
        if (device < 0 || device >= static_cast<int>(state.devices.size()))
            return Fail(Error::Device, false);
        if (state.devices[device].open)
            return Fail(Error::Already, false);
        sdlName = state.devices[device].sdlName;
        bufferMs = state.deviceBufferMs;
        manual = state.nullManual;
    }
    auto output = state.OpenOutput(device, sdlName, frequency, bufferMs, manual);
    if (!output && fallBack) {
        // No sound card here: the null output plays in real time instead.
        device = kNullDevice;
        {
            std::lock_guard lock(state.mutex);
            if (state.devices[device].open)
                return Fail(Error::Already, false);
        }
        output = state.OpenOutput(device, "", frequency, bufferMs, manual);
    }
    if (!output)
        return Fail(Error::Driver, false);
    std::lock_guard lock(state.mutex);
    if (state.devices[device].open) {
        // Another thread opened it meanwhile; ours is closed again below, unlocked.
        std::thread([output] { output->Close(); }).detach();
        return Fail(Error::Already, false);
    }
    DeviceSlot &slot = state.devices[device];
    slot.open = true;
    slot.rate = frequency;
    slot.clock = 0;
    slot.gain = state.paused ? 0.0f : 1.0f;
    slot.volume = state.masterVolume;
    slot.held.Reset(0, output->TakesBack() ? int64_t(frequency) * kHeldMs / 1000 : 0);
    slot.edits.clear();
    slot.output = std::move(output);
    state.current = device;
    return Ok(true);
}

bool Free() {
    EngineState &state = State();
    bool any;
    {
        std::lock_guard lock(state.mutex);
        any = std::any_of(state.devices.begin(), state.devices.end(),
                          [](const DeviceSlot &s) { return s.open; });
    }
    state.CloseAll();
    return any ? Ok(true) : Fail(Error::Init, false);
}

bool SetDevice(int device) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    if (device < 0 || device >= static_cast<int>(state.devices.size()))
        return Fail(Error::Device, false);
    if (!state.devices[device].open)
        return Fail(Error::Init, false);
    state.current = device;
    return Ok(true);
}

int GetDevice() {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    return state.current;
}

namespace {
// After a control, outside the engine's lock: outputs with a long buffer fill what they
// hold again, so that the control is heard at once.
void Retake(const std::vector<std::shared_ptr<Output>> &outputs) {
    for (const auto &output : outputs)
        if (output)
            output->Retake();
}

// The same for a control that comes in bursts.
void RetakeSoon(const std::shared_ptr<Output> &output) {
    if (output)
        output->RetakeSoon();
}

bool SetPaused(bool paused) {
    EngineState &state = State();
    std::vector<std::shared_ptr<Output>> retake;
    {
        std::lock_guard lock(state.mutex);
        if (state.current < 0)
            return Fail(Error::Init, false);
        state.paused = paused;
        retake = state.HoldingOutputsLocked();
    }
    Retake(retake);
    return Ok(true);
}
} // namespace

bool Pause() {
    return SetPaused(true);
}

bool Start() {
    return SetPaused(false);
}

float GetVolume() {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    return Ok(state.masterVolume);
}

bool SetVolume(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f || volume > 1.0f)
        return Fail(Error::IllegalParameter, false);
    EngineState &state = State();
    std::vector<std::shared_ptr<Output>> retake;
    {
        std::lock_guard lock(state.mutex);
        state.masterVolume = volume;
        retake = state.HoldingOutputsLocked();
    }
    Retake(retake);
    return Ok(true);
}

bool SetNullClockManual(bool manual) {
    EngineState &state = State();
    std::shared_ptr<Output> output;
    {
        std::lock_guard lock(state.mutex);
        state.nullManual = manual;
        if (!state.devices.empty())
            output = state.devices[kNullDevice].output;
        for (auto &[handle, channel] : state.channels)
            if (channel->Device() == kNullDevice && !channel->IsDecodeOnly() &&
                channel->State() != Channel::Run::Stopped)
                state.SetAheadLocked(*channel);
    }
    if (output)
        static_cast<NullOutput &>(*output).SetManual(manual);
    return Ok(true);
}

bool AdvanceNullFrames(uint32_t frames, std::vector<int16_t> *output) {
    EngineState &state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.devices.empty() || !state.devices[kNullDevice].open)
            return Fail(Error::Init, false);
        if (!state.nullManual)
            return Fail(Error::NotAvailable, false);
    }
    std::shared_ptr<Output> server;
    {
        std::lock_guard lock(state.mutex);
        if (state.devices[kNullDevice].output && state.devices[kNullDevice].output->TakesBack())
            server = state.devices[kNullDevice].output;
    }
    std::vector<int16_t> block(static_cast<size_t>(kMixBlockFrames * 2));
    for (uint32_t done = 0; done < frames;) {
        int64_t count = std::min<int64_t>(kMixBlockFrames, frames - done);
        if (server)
            static_cast<NullOutput &>(*server).Play(block.data(), count);
        else
            state.Mix(kNullDevice, block.data(), count);
        if (output)
            output->insert(output->end(), block.begin(), block.begin() + count * 2);
        done += static_cast<uint32_t>(count);
    }
    return Ok(true);
}

bool AdvanceNullClock(uint32_t milliseconds, std::vector<int16_t> *output) {
    int rate;
    {
        EngineState &state = State();
        std::lock_guard lock(state.mutex);
        if (state.devices.empty() || !state.devices[kNullDevice].open)
            return Fail(Error::Init, false);
        rate = state.devices[kNullDevice].rate;
    }
    return AdvanceNullFrames(static_cast<uint32_t>(static_cast<int64_t>(milliseconds) * rate / 1000), output);
}

Handle StreamCreateFile(const std::string &utf8Path, uint32_t flags) {
    EngineState &state = State();
    int device;
    {
        std::lock_guard lock(state.mutex);
        device = state.current;
        if (!(flags & Flag::Decode) && device < 0)
            return Fail(Error::Init, Handle(0));
    }
    // Opening and probing a file takes a while: done without the lock.
    auto decoder = FileDecoder::Open(utf8Path);
    if (!decoder)
        return Fail(Error::FileOpen, Handle(0));
    std::lock_guard lock(state.mutex);
    Handle handle = state.NewHandle();
    return AddStream(state, std::make_shared<Channel>(handle, flags, device, std::move(decoder)));
}

namespace {
Handle CreateWrapper(Handle source, uint32_t flags, Channel::Kind kind, double blockSeconds) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, source, Handle(0));
    if (!channel->IsDecodeOnly() || channel->Wrapped())
        return Fail(Error::NotAvailable, Handle(0));
    if (!(flags & Flag::Decode) && state.current < 0)
        return Fail(Error::Init, Handle(0));
    channel->SetWrapped();
    Handle handle = state.NewHandle();
    return AddStream(state,
                     std::make_shared<Channel>(handle, flags, state.current, kind, channel, blockSeconds));
}
} // namespace

Handle TempoCreate(Handle source, uint32_t flags) {
    return CreateWrapper(source, flags, Channel::Kind::Tempo, 0);
}

Handle ReverseCreate(Handle source, float blockSeconds, uint32_t flags) {
    if (!std::isfinite(blockSeconds) || blockSeconds <= 0)
        return Fail(Error::IllegalParameter, Handle(0));
    return CreateWrapper(source, flags, Channel::Kind::Reverse, blockSeconds);
}

bool StreamFree(Handle stream) {
    EngineState &state = State();
    std::shared_ptr<Channel> keep; // destroyed after the lock: a network stream waits for its threads
    std::lock_guard lock(state.mutex);
    keep = state.Find(stream);
    return state.FreeLocked(stream) ? Ok(true) : Fail(Error::Handle, false);
}

bool ChannelPlay(Handle handle, bool restart) {
    EngineState &state = State();
    std::unique_lock lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    if (channel->IsDecodeOnly())
        return Fail(Error::NotAvailable, false);
    if (channel->Device() < 0 || !state.devices[channel->Device()].open)
        return Fail(Error::Init, false);
    const bool fromStart = restart || channel->Ended();
    const bool starts = fromStart || channel->State() == Channel::Run::Stopped;
    state.DropFollowerLocked(handle, true); // it plays now, not after another stream
    state.SetAheadLocked(*channel);
    if (!channel->Play(restart))
        return Fail(Error::Position, false);
    EngineState::DropTailLocked(state.devices[channel->Device()], handle);
    if (auto *net = NetStreamOf(*channel); net && fromStart) {
        // A restarted network stream decodes its kept bytes again; wait for the first
        // frames outside the lock, so that play does not begin with a stall.
        int waitMs = state.netReadTimeout;
        auto keep = channel;
        lock.unlock();
        net->WaitReady(waitMs);
        return Ok(true);
    }
    auto retake = starts ? state.NoteEditLocked(channel, Edit::Kind::Restart, channel->NextFrame()) : nullptr;
    lock.unlock();
    Retake({retake});
    return Ok(true);
}

namespace {
bool StopChannel(Handle handle, bool fade) {
    EngineState &state = State();
    std::shared_ptr<Channel> keep; // destroyed after the lock: a network stream waits for its threads
    std::unique_lock lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    keep = channel;
    if (channel->IsDecodeOnly())
        return Fail(Error::NotAvailable, false);
    std::vector<std::shared_ptr<Output>> retake{state.StopLocked(channel, fade)};
    lock.unlock();
    Retake(retake);
    return Ok(true);
}
} // namespace

bool ChannelStop(Handle handle) {
    return StopChannel(handle, true);
}

bool ChannelStopUnfaded(Handle handle) {
    return StopChannel(handle, false);
}

bool ChannelPause(Handle handle) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    return channel->Pause() ? Ok(true) : Fail(Error::NotAvailable, false);
}

ActiveState ChannelIsActive(Handle handle) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, ActiveState::Stopped);
    if (channel->IsDecodeOnly())
        return Ok(channel->SourceAtEnd() ? ActiveState::Stopped : ActiveState::Playing);
    switch (channel->State()) {
    case Channel::Run::Playing:
        if (!state.paused && IsStalledNetStream(*channel))
            return Ok(ActiveState::Stalled);
        return Ok(state.paused ? ActiveState::Paused : ActiveState::Playing);
    case Channel::Run::Paused:
        return Ok(ActiveState::Paused);
    case Channel::Run::Stopped:
        break;
    }
    return Ok(ActiveState::Stopped);
}

std::optional<ChannelInfo> ChannelGetInfo(Handle handle) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, std::optional<ChannelInfo>());
    ChannelInfo info;
    info.Frequency = static_cast<uint32_t>(channel->Rate());
    info.Channels = static_cast<uint32_t>(channel->ChannelCount());
    info.Flags = channel->Flags() & ~Flag::Sample8Bits;
    info.FileName = channel->Source().Name();
    return Ok(std::optional<ChannelInfo>(info));
}

int64_t ChannelGetLength(Handle handle, uint32_t mode) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, int64_t(-1));
    if (mode != PosMode::Byte)
        return Fail(Error::NotAvailable, int64_t(-1));
    return Ok(channel->LengthFrames() * channel->BytesPerFrame());
}

int64_t ChannelGetPosition(Handle handle, uint32_t mode) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, int64_t(-1));
    if (mode != PosMode::Byte)
        return Fail(Error::NotAvailable, int64_t(-1));
    return Ok(HeardFrameLocked(state, *channel) * channel->BytesPerFrame());
}

bool ChannelSetPosition(Handle handle, int64_t position, uint32_t mode) {
    EngineState &state = State();
    std::unique_lock lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    if (mode != PosMode::Byte && mode != PosMode::DecodeTo)
        return Fail(Error::NotAvailable, false);
    int64_t frame = position / channel->BytesPerFrame();
    if (position < 0 || frame >= channel->LengthFrames())
        return Fail(Error::Position, false);
    if (auto *net = NetStreamOf(*channel)) {
        // A network stream decodes again from its kept bytes up to the frame in either
        // mode; the wait for it is outside the lock.
        if (!channel->SeekFrame(frame))
            return Fail(Error::Position, false);
        int waitMs = state.netReadTimeout;
        auto keep = channel;
        lock.unlock();
        net->WaitReady(waitMs);
        return Ok(true);
    }
    bool done = mode == PosMode::DecodeTo ? channel->DecodeToFrame(frame) : channel->SeekFrame(frame);
    if (!done)
        return Fail(Error::Position, false);
    auto retake = channel->State() == Channel::Run::Playing
                      ? state.NoteEditLocked(channel, Edit::Kind::Restart, channel->NextFrame())
                      : nullptr;
    lock.unlock();
    Retake({retake});
    return Ok(true);
}

double ChannelBytes2Seconds(Handle handle, int64_t bytes) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, -1.0);
    if (bytes < 0)
        return Fail(Error::IllegalParameter, -1.0);
    return Ok(static_cast<double>(bytes / channel->BytesPerFrame()) / channel->Rate());
}

int64_t ChannelSeconds2Bytes(Handle handle, double seconds) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, int64_t(-1));
    if (!std::isfinite(seconds) || seconds < 0)
        return Fail(Error::IllegalParameter, int64_t(-1));
    auto frames = static_cast<int64_t>(std::floor(seconds * channel->Rate() + 1e-9));
    return Ok(frames * channel->BytesPerFrame());
}

bool ChannelSetAttribute(Handle handle, Attribute attribute, float value) {
    EngineState &state = State();
    std::unique_lock lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    // A new tempo stretches again what waits to be played, under the stream's decoder lock
    // only: the mixer goes on meanwhile. Where the output takes back what it holds, the
    // frames filled again start the stream over at the new tempo, what waits ahead too:
    // stretching that first would only hold up the caller (the wheel gives many a change).
    if (attribute != Attribute::Tempo) {
        if (!channel->SetAttribute(attribute, value))
            return Fail(Error::IllegalParameter, false);
        auto retake = state.NoteLevelLocked(channel, attribute);
        lock.unlock();
        Retake({retake});
        return Ok(true);
    }
    const bool refilled = state.RefilledLocked(*channel);
    lock.unlock();
    if (!channel->SetTempo(value, !refilled))
        return Fail(Error::IllegalParameter, false);
    lock.lock();
    auto retake =
        channel->State() == Channel::Run::Playing ? state.NoteEditLocked(channel, Edit::Kind::Retime, 0) : nullptr;
    lock.unlock();
    if (refilled && !retake)
        channel->Restretch(); // it stopped playing meanwhile
    RetakeSoon(retake);
    return Ok(true);
}

bool ChannelPlayAfter(Handle handle, Handle previous, int64_t endPosition) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    if (channel->IsDecodeOnly())
        return Fail(Error::NotAvailable, false);
    if (channel->Device() < 0 || !state.devices[channel->Device()].open)
        return Fail(Error::Init, false);
    auto before = state.Find(previous);
    if (handle == previous || (before && before->Device() != channel->Device()))
        return Fail(Error::IllegalParameter, false);
    state.DropFollowerLocked(handle, true);
    state.SetAheadLocked(*channel);
    if (!before || before->State() == Channel::Run::Stopped || before->Ended()) {
        // Nothing to wait for: it plays at once.
        if (!channel->Play(false))
            return Fail(Error::Position, false);
        EngineState::DropTailLocked(state.devices[channel->Device()], handle);
        return Ok(true);
    }
    before->SetEndFrame(endPosition < 0 ? -1 : endPosition / before->BytesPerFrame());
    channel->Cue();
    state.followers[previous] = handle;
    return Ok(true);
}

bool ChannelPreload(Handle handle, uint32_t timeoutMs) {
    EngineState &state = State();
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(state.mutex);
        channel = state.Find(handle);
        if (!channel)
            return Fail(Error::Handle, false);
        if (channel->IsDecodeOnly() || channel->State() != Channel::Run::Stopped)
            return Fail(Error::NotAvailable, false);
        if (channel->Device() < 0 || !state.devices[channel->Device()].open)
            return Fail(Error::Init, false);
        state.SetAheadLocked(*channel);
        channel->Cue();
    }
    // The worker decodes without the engine's lock: wait outside it.
    return channel->WaitAhead(timeoutMs) ? Ok(true) : Fail(Error::Start, false);
}

bool SetNullServerBuffer(uint32_t milliseconds) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    state.nullServerBufferMs = static_cast<int>(std::min<uint32_t>(milliseconds, 1000));
    return Ok(true);
}

bool SetNullDecodeAhead(bool on) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    state.nullDecodeAhead = on;
    return Ok(true);
}

bool ChannelGetAttribute(Handle handle, Attribute attribute, float *value) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    return channel->GetAttribute(attribute, value) ? Ok(true) : Fail(Error::IllegalType, false);
}

bool ChannelSlideAttribute(Handle handle, Attribute attribute, float value, uint32_t milliseconds) {
    EngineState &state = State();
    std::unique_lock lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    if (!channel->Slide(attribute, value, milliseconds))
        return Fail(Error::IllegalParameter, false);
    auto retake = state.NoteLevelLocked(channel, attribute);
    lock.unlock();
    Retake({retake});
    return Ok(true);
}

bool ChannelIsSliding(Handle handle, Attribute attribute) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    return Ok(channel->IsSliding(attribute));
}

uint32_t ChannelGetLevel(Handle handle) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, kLevelError);
    if (channel->IsDecodeOnly() || channel->State() == Channel::Run::Stopped)
        return Fail(Error::NotAvailable, kLevelError);
    if (channel->State() == Channel::Run::Paused || state.paused || channel->Ended() ||
        IsStalledNetStream(*channel))
        return Ok(0u);
    // The last 20 ms heard.
    return Ok(channel->GetMeter().Level(channel->LevelRate() / 50, UnheardFramesLocked(state, *channel)));
}

int32_t ChannelGetData(Handle handle, void *buffer, uint32_t length) {
    EngineState &state = State();
    if (length & DataFlag::Fft256) {
        std::array<float, 256> frames{};
        bool silent;
        {
            std::lock_guard lock(state.mutex);
            VYK_FIND_CHANNEL(channel, handle, int32_t(-1));
            if (!buffer || channel->IsDecodeOnly() || channel->State() == Channel::Run::Stopped)
                return Fail(Error::NotAvailable, int32_t(-1));
            silent = channel->State() == Channel::Run::Paused || state.paused || channel->Ended() ||
                     IsStalledNetStream(*channel);
            if (!silent)
                frames = channel->GetMeter().Last256(UnheardFramesLocked(state, *channel));
        }
        // The transform runs outside the lock: the meter thread never holds up the mixer.
        std::array<float, 128> bins{};
        if (!silent)
            bins = Fft256(frames);
        std::memcpy(buffer, bins.data(), sizeof bins);
        return Ok(static_cast<int32_t>(sizeof bins));
    }
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, int32_t(-1));
    if (!buffer || !channel->IsDecodeOnly())
        return Fail(Error::NotAvailable, int32_t(-1));
    const bool asFloat = channel->Flags() & Flag::SampleFloat;
    const int channels = channel->ChannelCount();
    const int bytesPerFrame = channels * (asFloat ? 4 : 2);
    int64_t frames = std::min<int64_t>(length, 1 << 28) / bytesPerFrame;
    if (frames == 0)
        return Ok(int32_t(0));
    std::vector<float> decoded(static_cast<size_t>(frames * channels));
    int64_t got = channel->ReadDecoded(decoded.data(), frames);
    if (got == 0)
        return Fail(Error::Ended, int32_t(-1));
    if (asFloat) {
        std::memcpy(buffer, decoded.data(), static_cast<size_t>(got * channels) * sizeof(float));
    } else {
        auto *out = static_cast<int16_t *>(buffer);
        for (int64_t i = 0; i < got * channels; ++i) {
            float v = std::nearbyint(decoded[static_cast<size_t>(i)] * 32768.0f);
            out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
    }
    return Ok(static_cast<int32_t>(got * bytesPerFrame));
}

Handle ChannelSetFX(Handle handle, FxType type, int priority) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, Handle(0));
    Handle fx = state.NewHandle();
    if (!channel->AddEffect(fx, type, priority))
        return Fail(Error::IllegalType, Handle(0));
    state.fxOwner.emplace(fx, handle);
    return Ok(fx);
}

bool ChannelRemoveFX(Handle handle, Handle fx) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    auto owner = state.fxOwner.find(fx);
    if (fx == 0 || owner == state.fxOwner.end() || owner->second != handle)
        return Fail(Error::Handle, false);
    state.fxOwner.erase(owner);
    return channel->RemoveEffect(fx) ? Ok(true) : Fail(Error::Handle, false);
}

namespace {
// Runs `apply` on the effect behind `fx` when it is of type E, under the lock.
template <typename E, typename F> bool WithEffect(Handle fx, FxType type, F apply) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    auto owner = state.fxOwner.find(fx);
    if (fx == 0 || owner == state.fxOwner.end())
        return Fail(Error::Handle, false);
    auto channel = state.Find(owner->second);
    FxType actual{};
    Effect *effect = channel ? channel->FindEffect(fx, &actual) : nullptr;
    if (!effect)
        return Fail(Error::Handle, false);
    if (actual != type)
        return Fail(Error::IllegalType, false);
    return apply(static_cast<E &>(*effect)) ? Ok(true) : Fail(Error::IllegalParameter, false);
}
} // namespace

bool FXSetParameters(Handle fx, const PeakEqParams &params) {
    return WithEffect<PeakEq>(fx, FxType::PeakEq, [&](PeakEq &e) { return e.SetBand(params); });
}
bool FXSetParameters(Handle fx, const VolumeFxParams &params) {
    return WithEffect<VolumeFx>(fx, FxType::Volume, [&](VolumeFx &e) { return e.Set(params); });
}
bool FXSetParameters(Handle fx, const EchoParams &params) {
    return WithEffect<EchoFx>(fx, FxType::Echo, [&](EchoFx &e) { return e.Set(params); });
}
bool FXSetParameters(Handle fx, const FlangerParams &params) {
    return WithEffect<FlangerFx>(fx, FxType::Flanger, [&](FlangerFx &e) { return e.Set(params); });
}
bool FXSetParameters(Handle fx, const ReverbParams &params) {
    return WithEffect<ReverbFx>(fx, FxType::Reverb, [&](ReverbFx &e) { return e.Set(params); });
}
bool FXGetParameters(Handle fx, PeakEqParams *params) {
    return params &&
           WithEffect<PeakEq>(fx, FxType::PeakEq, [&](PeakEq &e) { return e.GetBand(params->Band, params); });
}
bool FXGetParameters(Handle fx, VolumeFxParams *params) {
    return params &&
           WithEffect<VolumeFx>(fx, FxType::Volume, [&](VolumeFx &e) { return *params = e.Get(), true; });
}
bool FXGetParameters(Handle fx, EchoParams *params) {
    return params && WithEffect<EchoFx>(fx, FxType::Echo, [&](EchoFx &e) { return *params = e.Get(), true; });
}
bool FXGetParameters(Handle fx, FlangerParams *params) {
    return params &&
           WithEffect<FlangerFx>(fx, FxType::Flanger, [&](FlangerFx &e) { return *params = e.Get(), true; });
}
bool FXGetParameters(Handle fx, ReverbParams *params) {
    return params &&
           WithEffect<ReverbFx>(fx, FxType::Reverb, [&](ReverbFx &e) { return *params = e.Get(), true; });
}

// ---- Audio CD ----
namespace {
constexpr int kCdDrive = 0;
Handle lastCdStream = 0; // the newest CD stream of drive 0; guarded by the engine lock

template <typename T> T CdResult(Error error, T value) {
    return error == Error::Ok ? Ok(std::move(value)) : Fail(error, std::move(value));
}
} // namespace

bool CdSetDrive(const std::string &deviceOrImage) {
    return CdDriveZero().SetPath(deviceOrImage) ? Ok(true) : Fail(Error::IllegalParameter, false);
}

bool CdSetCddbServer(const std::string &server) {
    return CdDriveZero().SetCddbServer(server) ? Ok(true) : Fail(Error::IllegalParameter, false);
}

bool CdSetCddbHello(const std::string &hello) {
    return CdDriveZero().SetCddbHello(hello) ? Ok(true) : Fail(Error::IllegalParameter, false);
}

bool CdSetCddbTimeout(int milliseconds) {
    return CdDriveZero().SetCddbTimeout(milliseconds) ? Ok(true) : Fail(Error::IllegalParameter, false);
}

std::optional<CdInfo> CdGetInfo(int drive) {
    if (drive != kCdDrive)
        return Fail(Error::Device, std::optional<CdInfo>());
    Error error = Error::Ok;
    auto identity = CdDriveZero().Identity(&error);
    if (!identity)
        return Fail(error, std::optional<CdInfo>());
    return Ok(
        std::optional(CdInfo{identity->Vendor, identity->Product, identity->Revision, identity->CdText}));
}

int CdGetTracks(int drive) {
    if (drive != kCdDrive)
        return Fail(Error::Device, -1);
    Error error = Error::Ok;
    int tracks = CdDriveZero().Tracks(&error);
    return CdResult(error, tracks);
}

int64_t CdGetTrackLength(int drive, int track) {
    if (drive != kCdDrive)
        return Fail(Error::Device, int64_t(-1));
    Error error = Error::Ok;
    int64_t length = CdDriveZero().TrackLengthBytes(track, &error);
    return CdResult(error, length);
}

std::optional<std::string> CdGetID(int drive, uint32_t id) {
    if (drive != kCdDrive)
        return Fail(Error::Device, std::optional<std::string>());
    CdDrive &cd = CdDriveZero();
    Error error = Error::Ok;
    std::optional<std::string> text;
    if (id == CdId::Upc) {
        text = cd.Upc(&error);
    } else if (id == CdId::Cddb) {
        text = cd.CddbQueryText(&error);
    } else if (id == CdId::Text) {
        if (auto texts = cd.Texts(&error))
            text = PackCdText(*texts);
    } else if (id == CdId::CddbQuery) {
        text = cd.QueryCddb(&error);
    } else if (id >= CdId::CddbRead && id < CdId::CddbRead + 0x100) {
        text = cd.ReadCddb(static_cast<int>(id - CdId::CddbRead), &error);
    } else {
        error = Error::IllegalType;
    }
    return CdResult(error, std::move(text));
}

Handle CdStreamCreate(int drive, int track, uint32_t flags) {
    EngineState &state = State();
    if (drive != kCdDrive)
        return Fail(Error::Device, Handle(0));
    {
        std::lock_guard lock(state.mutex);
        if (!(flags & Flag::Decode) && state.current < 0)
            return Fail(Error::Init, Handle(0));
    }
    // Opening the track touches the drive: done without the lock.
    Error error = Error::Ok;
    auto decoder = CdDriveZero().OpenTrack(track, &error);
    if (!decoder)
        return Fail(error, Handle(0));
    std::lock_guard lock(state.mutex);
    // One stream a drive: the drive reads one place at a time, and the player never
    // frees the stream of the track it leaves.
    if (lastCdStream)
        state.FreeLocked(lastCdStream);
    Handle handle = state.NewHandle();
    lastCdStream = handle;
    return AddStream(state, std::make_shared<Channel>(handle, flags, state.current, std::move(decoder)));
}

// ---- Network streams ----

bool SetNetCaFile(const std::string &path) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    state.netCaFile = path;
    return Ok(true);
}

Handle StreamCreateURL(const std::string &url, uint64_t offset, uint32_t flags, DownloadProc proc) {
    return StreamCreateURLCancellable(url, offset, flags, std::move(proc), {});
}

Handle StreamCreateURLCancellable(const std::string &url, uint64_t offset, uint32_t flags, DownloadProc proc,
                                  ConnectCancel cancel) {
    EngineState &state = State();
    int device;
    Net::NetOptions options;
    {
        std::lock_guard lock(state.mutex);
        device = state.current;
        if (!(flags & Flag::Decode) && device < 0)
            return Fail(Error::Init, Handle(0));
        options.Settings.ConnectTimeoutMs = std::max(state.netTimeout, 1);
        options.Settings.ReadTimeoutMs = std::max(state.netReadTimeout, 1);
        options.Settings.CaFile = state.netCaFile;
        options.Playlists = state.netPlaylist >= 1;
        options.Offset = offset;
        options.Settings.Cancel = std::move(cancel);
    }
    // Connecting and the first buffer take a while: done without the lock.
    std::string error;
    auto download = Net::NetDownload::Open(url, options, std::move(proc), &error);
    if (!download)
        return Fail(Error::FileOpen, Handle(0));
    auto decoder = Net::NetDecoder::Open(std::move(download), (flags & Flag::Decode) != 0,
                                         options.Settings.ReadTimeoutMs, &error);
    if (!decoder)
        return Fail(Error::Format, Handle(0));
    std::lock_guard lock(state.mutex);
    Handle handle = state.NewHandle();
    return AddStream(state, std::make_shared<Channel>(handle, flags, device, std::move(decoder)));
}

int64_t StreamGetFilePosition(Handle stream, uint32_t mode) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, stream, int64_t(-1));
    auto *net = NetStreamOf(*channel);
    if (!net)
        return Fail(Error::NotAvailable, int64_t(-1));
    switch (mode) {
    case FilePos::Current:
        return Ok(net->CacheReadPosition());
    case FilePos::Download:
        return Ok(net->Download().Downloaded());
    case FilePos::End:
        return Ok(std::max<int64_t>(net->Download().ContentLength(), 0));
    case FilePos::Connected:
        return Ok(int64_t(net->Download().Downloading() ? 1 : 0));
    }
    return Fail(Error::IllegalType, int64_t(-1));
}

std::optional<std::vector<std::string>> ChannelGetTags(Handle handle, TagType type) {
    using Tags = std::optional<std::vector<std::string>>;
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, Tags());
    auto *net = NetStreamOf(*channel);
    if (!net)
        return Fail(Error::NotAvailable, Tags());
    const Net::NetDownload &download = net->Download();
    switch (type) {
    case TagType::Http:
    case TagType::Icy:
        if (download.IsIcy() == (type == TagType::Icy))
            return Ok(Tags(download.HeaderLines()));
        break;
    case TagType::Meta:
        if (auto meta = download.Meta())
            return Ok(Tags(std::vector<std::string>{*meta}));
        break;
    }
    return Fail(Error::NotAvailable, Tags());
}

Handle ChannelSetSync(Handle handle, SyncType type, uint64_t, SyncProc proc) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, Handle(0));
    auto *net = NetStreamOf(*channel);
    if (type != SyncType::Download || !net || !proc)
        return Fail(Error::IllegalType, Handle(0));
    Handle sync = state.NewHandle();
    net->Download().AddEndSync(sync, [proc = std::move(proc), sync, handle] { proc(sync, handle, 0); });
    return Ok(sync);
}

bool ChannelRemoveSync(Handle handle, Handle sync) {
    EngineState &state = State();
    std::lock_guard lock(state.mutex);
    VYK_FIND_CHANNEL(channel, handle, false);
    auto *net = NetStreamOf(*channel);
    return net && net->Download().RemoveEndSync(sync) ? Ok(true) : Fail(Error::Handle, false);
}

bool ChannelSlideVolumeAndFree(Handle handle, float volume, uint32_t milliseconds) {
    EngineState &state = State();
    std::shared_ptr<Channel> keep; // destroyed after the lock: a network stream waits for its threads
    std::shared_ptr<Output> retake;
    {
        std::lock_guard lock(state.mutex);
        VYK_FIND_CHANNEL(channel, handle, false);
        if (!channel->Slide(Attribute::Volume, volume, milliseconds))
            return Fail(Error::IllegalParameter, false);
        if (milliseconds == 0 || channel->IsDecodeOnly()) {
            keep = channel;
            state.FreeLocked(handle);
        } else {
            state.freeAfterSlide.insert(handle);
            retake = state.NoteLevelLocked(channel, Attribute::Volume);
        }
    }
    Retake({retake});
    return Ok(true);
}

} // namespace Audio

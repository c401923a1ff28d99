// channel.h — one stream of the engine: its decoder chain (file, tempo or reverse), play
// state, volume and pan with their slides, effect chain, meter and the conversion to the
// device's rate. The engine holds its lock around every call. A playing stream decodes
// ahead on a worker of its own into a bounded buffer, so the mixer only takes frames that
// are ready; the decoder chain has a lock of its own (shared with a wrapped source) that
// the worker holds while it decodes and the mixer never takes. With the synchronous mode
// (the null output's manual clock, network streams whose decoder already works ahead)
// the mixer decodes what it needs itself, exactly as much as it asks for.
#pragma once
#include "audio/aheadbuffer.h"
#include "audio/channelresampler.h"
#include "audio/decoders/decoder.h"
#include "audio/dsp/effect.h"
#include "audio/engine.h"
#include "audio/meter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Audio {

class TempoDecoder;
class ReverseDecoder;

class Channel {
public:
    enum class Kind { File, Tempo, Reverse };
    enum class Run { Stopped, Playing, Paused };

    // A file stream owns its decoder; a tempo or reverse stream wraps the decoder of its
    // source channel and keeps that channel alive.
    Channel(Handle handle, uint32_t flags, int device, std::unique_ptr<Decoder> decoder);
    Channel(Handle handle, uint32_t flags, int device, Kind kind, std::shared_ptr<Channel> source,
            double reverseBlockSeconds);
    ~Channel();

    Handle GetHandle() const { return handle_; }
    uint32_t Flags() const { return flags_; }
    Kind GetKind() const { return kind_; }
    int Device() const { return device_; }
    bool IsDecodeOnly() const { return (flags_ & Flag::Decode) != 0; }
    // The decoder chain; hold DecodeLock() around its use once the stream has played.
    Decoder &Source() { return *decoder_; }
    std::unique_lock<std::mutex> DecodeLock() { return std::unique_lock(*decodeMutex_); }
    const std::shared_ptr<Channel> &WrappedSource() const { return source_; }
    int Rate() const { return decoder_->Rate(); }
    int ChannelCount() const { return decoder_->Channels(); }
    // The rate of the frames the volume and pan are put on, and the meter holds: the
    // device's where a rate converter comes before them, else the source's.
    int LevelRate() const { return levelRate_ > 0 ? levelRate_ : Rate(); }
    int BytesPerFrame() const { return ChannelCount() * 2; }

    Run State() const { return run_; }
    bool Ended() const { return ended_; }
    int64_t EndClock() const { return endClock_; }
    bool Wrapped() const { return wrapped_; }
    void SetWrapped() { wrapped_ = true; }

    bool Play(bool restart);
    void Stop();
    bool Pause();
    // Waits stopped to be started by the mixer, decoding ahead meanwhile so that its first
    // frames are ready the moment it starts.
    void Cue();
    // Waits up to `milliseconds` until the worker has the first frames ready (or the
    // stream has none); true at once for a stream decoded in the mixer's call.
    bool WaitAhead(uint32_t milliseconds);
    // The source frame at which the stream runs out for the mixer (-1: its own end), so
    // that the song after it can begin on the very next frame.
    void SetEndFrame(int64_t frame) { endFrame_ = frame; }

    // Position in frames: for a playing channel the frame being heard, given the device
    // clock and the frames the device still holds.
    int64_t HeardFrame(int64_t deviceClock, int latencyFrames);
    // The source position of the next frame the mixer takes.
    int64_t NextFrame();
    int64_t LengthFrames();
    bool SourceAtEnd();

    // Decodes ahead on the worker (`async`) holding up to `capacityFrames`, or in the
    // mixer's call.
    void SetAhead(bool async, int64_t capacityFrames);
    bool SeekFrame(int64_t frame);
    bool DecodeToFrame(int64_t frame);

    bool SetAttribute(Attribute attribute, float value);
    // The tempo alone; without `restretch` the frames decoded ahead stay as they were made,
    // for a caller that starts the stream over from an earlier frame anyway.
    bool SetTempo(float percent, bool restretch);
    // Makes the frames waiting ahead again at the tempo now set.
    void Restretch();
    bool GetAttribute(Attribute attribute, float *value) const;
    bool Slide(Attribute attribute, float value, uint32_t milliseconds);
    bool IsSliding(Attribute attribute) const;

    Handle AddEffect(Handle fxHandle, FxType type, int priority);
    bool RemoveEffect(Handle fxHandle);
    Effect *FindEffect(Handle fxHandle, FxType *type);
    std::vector<Handle> EffectHandles() const;

    // Decode streams: source, then effects; no volume or pan.
    int64_t ReadDecoded(float *out, int64_t frames);

    // Adds `frames` device frames of this channel to the stereo sum; `clockBefore` is the
    // device clock at the start of the block. Marks the channel ended when it runs dry.
    void MixInto(float *sum, int64_t frames, int deviceRate, int64_t clockBefore);
    // MixInto with a fade from the level heard to silence over the `frames`: what a stop
    // plays after its last full frame, so the sound does not step off in mid-wave.
    void MixFadeOut(float *sum, int64_t frames, int deviceRate, int64_t clockBefore);

    const Meter &GetMeter() const { return meter_; }

    // On a device whose output takes back what it holds: keeps what this stream added to
    // the last `frames` device frames, so that a control can take it out again.
    void KeepHeld(int64_t frames);
    // Takes this stream's part of the device frames [from, to) out of `sum`, which starts
    // at `from`; with `fadeFrames` the first of them keep a fade to silence. False when
    // the stream added nothing there.
    bool SubtractHeld(float *sum, int64_t from, int64_t to, int64_t fadeFrames);
    // Puts this stream's part of the device frames [from, to) of `sum` (which starts at
    // `from`) back at the volume and pan as now set, from the first block end at or after
    // `from` on, as if mixed anew there: a change of either, or a slide begun, is heard at
    // once. A slide begun there starts from the level heard there. False where the frames
    // before the level were not kept.
    bool RelevelHeld(float *sum, int64_t from, int64_t to);
    // The first block end at or after the device clock `clock`, and the source frame there.
    bool MarkAtOrAfter(int64_t clock, int64_t *markClock, int64_t *frame) const;
    // Plays on from source `frame` as from the device clock `clock`.
    bool RewindTo(int64_t clock, int64_t frame);
    // While set, frames the worker has not made ready yet are decoded in the mixer's call:
    // frames filled again for a control are needed at once.
    void SetFillNow(bool on) { fillNow_ = on; }

private:
    struct SlideState {
        bool active = false;
        float from = 0, to = 0;
        int64_t total = 0, done = 0;
    };
    // The level controls' state at a block end, kept for RelevelHeld; the counts tell
    // whether a control came since.
    struct Level {
        int64_t clock = 0;
        float volume = 1, pan = 0, applied = 1;
        SlideState volumeSlide, panSlide;
        uint32_t volumeControls = 0, panControls = 0;
    };
    struct FxSlot {
        Handle handle;
        FxType type;
        int priority;
        std::unique_ptr<Effect> effect;
    };
    // A block's frames from the source through the effects, into work_.
    int64_t TakeWithEffects(int64_t frames);
    void WorkToStereo(float *stereo, int64_t frames) const;
    // With `unity`, the frames before volume and pan go to unity_ too.
    int64_t Produce(float *stereo, int64_t frames, bool unity = false);
    // The frames before volume and pan only, as stereo, for the rate converter.
    int64_t ProduceUnity(float *stereo, int64_t frames);
    // Takes decoded frames for the mixer: what the worker made ready, or (synchronous)
    // decoded here.
    int64_t Take(float *out, int64_t frames);
    bool DryLocked(); // no frame left to take, ever; engine lock held
    void ApplyVolumePan(const float *in, int channels, float *stereo, int64_t frames);
    void SetLevelRate(int rate);
    // One frame's gains of the left and right side, the slides and the ramp moved on by it.
    void StepLevel(float &left, float &right);
    void Flush();
    // Drops what was decoded ahead; the decoder lock is held.
    void RestartAheadLocked();
    void UpdateAheadRun();
    bool AheadWantsFill() const { return aheadAsync_ && aheadRun_ && !aheadDry_; }
    // Frames past the end frame are not played; a reverse stream's positions fall, it
    // ends at its own end only.
    bool CutsAtEnd() const { return endFrame_ >= 0 && kind_ != Kind::Reverse; }
    // Makes the frames waiting ahead again from the next frame heard on at the new tempo,
    // so a change of tempo is heard at once; the decoder lock is held.
    void RestretchLocked();
    void AheadLoop();
    int64_t FillNow(float *out, int64_t frames);
    void NoteHeld(int64_t clockBefore, int64_t frames, int64_t got, bool unity);
    static float SlideStep(SlideState &slide, float &value);

    Handle handle_;
    uint32_t flags_;
    int device_;
    Kind kind_ = Kind::File;
    std::unique_ptr<Decoder> ownDecoder_;
    std::unique_ptr<TempoDecoder> tempo_;
    std::unique_ptr<ReverseDecoder> reverse_;
    std::shared_ptr<Channel> source_;
    Decoder *decoder_ = nullptr;

    Run run_ = Run::Stopped;
    bool ended_ = false;
    bool started_ = false;
    bool wrapped_ = false;
    int64_t endClock_ = 0;
    int64_t endFrame_ = -1;
    int64_t fadedFrom_ = -1; // a stopped stream's frame before its fade-out took frames
    // The tempo as last set: a change is made under the decoder lock alone, so readers
    // under the engine's lock take this copy.
    std::atomic<float> tempoPercent_{0};
    bool cued_ = false;

    float volume_ = 1.0f, pan_ = 0.0f;
    float appliedVolume_ = 1.0f; // the volume as heard, which follows a change in a ramp
    SlideState volumeSlide_, panSlide_;
    std::vector<FxSlot> effects_;
    Meter meter_;
    std::unique_ptr<ChannelResampler> resampler_;
    std::deque<std::pair<int64_t, int64_t>> heard_; // (device clock after a block, frame after it)
    std::vector<float> work_, stereo_;
    std::vector<float> held_; // stereo frames by device clock, a ring
    std::vector<float> unityHeld_; // the same frames before volume and pan
    std::vector<float> unity_;     // a block's frames before volume and pan
    std::deque<Level> levels_;     // at the block ends of the kept frames
    uint32_t volumeControls_ = 0, panControls_ = 0;
    int levelRate_ = 0; // 0: the source's
    int64_t heldFrom_ = 0, heldEnd_ = 0; // the device clocks it holds
    bool fillNow_ = false;

    std::shared_ptr<std::mutex> decodeMutex_;
    // The decode-ahead state, under aheadMutex_ (taken after the decoder lock, never before).
    std::mutex aheadMutex_;
    std::condition_variable aheadWake_;
    std::condition_variable aheadFilled_; // the worker pushed frames
    AheadBuffer ahead_;
    bool aheadAsync_ = false;
    bool aheadRun_ = false;  // the stream plays or is paused: keep the buffer filled
    bool aheadDry_ = false;  // the decoder gave its last frame into the buffer
    bool aheadQuit_ = false;
    int64_t aheadLength_ = 0; // the decoder's length as the worker last saw it
    std::thread aheadThread_;
};

} // namespace Audio

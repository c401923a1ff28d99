#include "audio/channel.h"

#include "audio/decoders/reversedecoder.h"
#include "audio/decoders/tempodecoder.h"
#include "audio/dsp/peakeq.h"
#include "audio/dsp/simpleeffects.h"
#include "audio/ramp.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Audio {
namespace {
constexpr size_t kMaxHeardMarks = 256;
// The worker decodes this much at a time, letting go of the decoder in between so that a
// seek or a tempo change gets in.
constexpr int64_t kAheadChunkFrames = 2048;
// A network stream that has nothing yet is asked again after this long.
constexpr int kAheadRetryMs = 10;
// At a change of tempo the frames already stretched are dropped but for this much, which
// the mixer plays while the first frames at the new tempo are made.
constexpr int kRestretchLeadMs = 15;
} // namespace

Channel::Channel(Handle handle, uint32_t flags, int device, std::unique_ptr<Decoder> decoder)
    : handle_(handle), flags_(flags), device_(device), ownDecoder_(std::move(decoder)),
      decodeMutex_(std::make_shared<std::mutex>()) {
    decoder_ = ownDecoder_.get();
}

Channel::Channel(Handle handle, uint32_t flags, int device, Kind kind, std::shared_ptr<Channel> source,
                 double reverseBlockSeconds)
    : handle_(handle), flags_(flags), device_(device), kind_(kind), source_(std::move(source)),
      decodeMutex_(source_->decodeMutex_) {
    if (kind == Kind::Tempo) {
        tempo_ = std::make_unique<TempoDecoder>(&source_->Source());
        decoder_ = tempo_.get();
    } else {
        reverse_ = std::make_unique<ReverseDecoder>(&source_->Source(), reverseBlockSeconds);
        decoder_ = reverse_.get();
    }
}

Channel::~Channel() {
    {
        std::lock_guard lock(aheadMutex_);
        aheadQuit_ = true;
    }
    aheadWake_.notify_all();
    if (aheadThread_.joinable())
        aheadThread_.join();
}

void Channel::Flush() {
    if (resampler_)
        resampler_->Reset();
    heard_.clear();
}

void Channel::RestartAheadLocked() {
    std::lock_guard lock(aheadMutex_);
    ahead_.Reset(ChannelCount(), ahead_.Capacity(), decoder_->PositionFrames());
    aheadDry_ = false;
    aheadLength_ = decoder_->LengthFrames();
    aheadWake_.notify_all();
}

void Channel::RestretchLocked() {
    int64_t resume = 0;
    {
        std::lock_guard lock(aheadMutex_);
        const int64_t lead = static_cast<int64_t>(Rate()) * kRestretchLeadMs / 1000;
        if (!aheadAsync_ || ahead_.Frames() <= lead)
            return; // only the stretcher's own few milliseconds wait at the old tempo
        resume = ahead_.Truncate(lead);
        aheadDry_ = false;
    }
    // From the source frame after the kept lead, stretched at the new tempo: nothing is
    // skipped or heard twice.
    if (!decoder_->Seek(resume))
        return;
    std::vector<float> chunk(static_cast<size_t>(kAheadChunkFrames * ChannelCount()));
    const int64_t got = decoder_->Read(chunk.data(), kAheadChunkFrames);
    const bool end = got < kAheadChunkFrames && decoder_->AtEnd();
    std::lock_guard lock(aheadMutex_);
    ahead_.Push(chunk.data(), got, decoder_->PositionFrames());
    if (end)
        aheadDry_ = true;
    aheadWake_.notify_all();
}

bool Channel::SetTempo(float percent, bool restretch) {
    // Only tempo streams stretch; a reverse stream has no tempo.
    if (!tempo_ || !std::isfinite(percent))
        return false;
    auto decode = DecodeLock();
    if (!tempo_->SetTempo(percent))
        return false;
    tempoPercent_.store(percent, std::memory_order_relaxed);
    if (restretch)
        RestretchLocked();
    return true;
}

void Channel::Restretch() {
    auto decode = DecodeLock();
    RestretchLocked();
}

void Channel::UpdateAheadRun() {
    std::lock_guard lock(aheadMutex_);
    aheadRun_ = run_ != Run::Stopped || cued_;
    aheadWake_.notify_all();
}

void Channel::SetAhead(bool async, int64_t capacityFrames) {
    {
        // A stream that already decodes ahead (a pause ending) keeps its buffer: no wait
        // for the worker's decoder lock here, with the engine's lock held.
        std::lock_guard lock(aheadMutex_);
        if (async && aheadAsync_ && aheadThread_.joinable() &&
            (ahead_.Frames() > 0 || capacityFrames == ahead_.Capacity())) {
            aheadWake_.notify_all();
            return;
        }
    }
    auto decode = DecodeLock();
    std::lock_guard lock(aheadMutex_);
    // An empty buffer starts from where the decoder is: the mixer's own reads (the
    // synchronous mode) move the decoder without passing through it.
    if (ahead_.Frames() == 0) {
        ahead_.Reset(ChannelCount(), capacityFrames, decoder_->PositionFrames());
        aheadLength_ = decoder_->LengthFrames();
    }
    aheadAsync_ = async;
    if (async && !aheadThread_.joinable())
        aheadThread_ = std::thread(&Channel::AheadLoop, this);
    aheadWake_.notify_all();
}

void Channel::AheadLoop() {
    std::vector<float> chunk(static_cast<size_t>(kAheadChunkFrames * ChannelCount()));
    std::unique_lock lock(aheadMutex_);
    for (;;) {
        // Refills once half of what is held has been played, in one go, so the worker
        // wakes a few times a second rather than at every mix.
        aheadWake_.wait(lock, [&] {
            return aheadQuit_ || (AheadWantsFill() && ahead_.Frames() <= ahead_.Capacity() / 2);
        });
        if (aheadQuit_)
            return;
        while (!aheadQuit_ && AheadWantsFill() && ahead_.Room() > 0) {
            lock.unlock();
            auto decode = DecodeLock();
            lock.lock();
            // A seek may have come in meanwhile; it holds the decoder lock, which this
            // worker now has, so nothing changes the decoder until the frames are in.
            if (aheadQuit_ || !AheadWantsFill() || ahead_.Room() == 0)
                break;
            int64_t want = std::min(kAheadChunkFrames, ahead_.Room());
            lock.unlock();
            int64_t got = decoder_->Read(chunk.data(), want);
            bool end = got < want && decoder_->AtEnd();
            int64_t position = decoder_->PositionFrames();
            int64_t length = decoder_->LengthFrames();
            lock.lock();
            ahead_.Push(chunk.data(), got, position);
            aheadLength_ = length;
            if (end)
                aheadDry_ = true;
            aheadFilled_.notify_all();
            decode.unlock();
            if (got == 0 && !end)
                aheadWake_.wait_for(lock, std::chrono::milliseconds(kAheadRetryMs),
                                    [&] { return aheadQuit_; });
        }
    }
}

bool Channel::Play(bool restart) {
    if (IsDecodeOnly())
        return false;
    // A stream that ran to its end starts again, as a restart does.
    if (restart || ended_) {
        auto decode = DecodeLock();
        if (started_ && !decoder_->Seek(0))
            return false;
        RestartAheadLocked();
        Flush();
        ended_ = false;
    } else if (fadedFrom_ >= 0 && run_ == Run::Stopped) {
        // Goes on from where it was stopped, before the frames its fade-out took.
        auto decode = DecodeLock();
        if (decoder_->Seek(fadedFrom_)) {
            RestartAheadLocked();
            Flush();
        }
    }
    fadedFrom_ = -1;
    started_ = true;
    run_ = Run::Playing;
    cued_ = false;
    UpdateAheadRun();
    return true;
}

void Channel::Cue() {
    cued_ = true;
    UpdateAheadRun();
}

bool Channel::WaitAhead(uint32_t milliseconds) {
    std::unique_lock lock(aheadMutex_);
    return !aheadAsync_ ||
           aheadFilled_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [&] { return ahead_.Frames() > 0 || aheadDry_ || aheadQuit_; });
}

void Channel::Stop() {
    run_ = Run::Stopped;
    cued_ = false;
    Flush();
    UpdateAheadRun();
}

bool Channel::Pause() {
    if (run_ != Run::Playing)
        return false;
    run_ = Run::Paused;
    return true;
}

int64_t Channel::NextFrame() {
    {
        std::lock_guard lock(aheadMutex_);
        if (aheadAsync_ || ahead_.Frames() > 0)
            return ahead_.Position();
    }
    auto decode = DecodeLock();
    return decoder_->PositionFrames();
}

int64_t Channel::LengthFrames() {
    {
        std::lock_guard lock(aheadMutex_);
        if (aheadAsync_)
            return aheadLength_;
    }
    auto decode = DecodeLock();
    return decoder_->LengthFrames();
}

bool Channel::SourceAtEnd() {
    auto decode = DecodeLock();
    return decoder_->AtEnd();
}

int64_t Channel::HeardFrame(int64_t deviceClock, int latencyFrames) {
    if (run_ == Run::Stopped && fadedFrom_ >= 0)
        return fadedFrom_;
    if (heard_.empty())
        return NextFrame();
    int64_t target = deviceClock - latencyFrames;
    for (auto it = heard_.rbegin(); it != heard_.rend(); ++it)
        if (it->first <= target)
            return it->second;
    return heard_.front().second;
}

bool Channel::SeekFrame(int64_t frame) {
    auto decode = DecodeLock();
    if (!decoder_->Seek(frame))
        return false;
    RestartAheadLocked();
    Flush();
    ended_ = false;
    started_ = true;
    fadedFrom_ = -1;
    return true;
}

bool Channel::DecodeToFrame(int64_t frame) {
    auto decode = DecodeLock();
    if (frame < decoder_->PositionFrames() && !decoder_->Seek(0))
        return false;
    std::vector<float> scratch(static_cast<size_t>(4096 * ChannelCount()));
    while (decoder_->PositionFrames() < frame) {
        int64_t want = std::min<int64_t>(4096, frame - decoder_->PositionFrames());
        if (decoder_->Read(scratch.data(), want) < want)
            break;
    }
    RestartAheadLocked();
    Flush();
    ended_ = false;
    started_ = true;
    fadedFrom_ = -1;
    return true;
}

bool Channel::SetAttribute(Attribute attribute, float value) {
    if (!std::isfinite(value))
        return false;
    switch (attribute) {
    case Attribute::Volume:
        if (value < 0)
            return false;
        volume_ = value;
        volumeSlide_.active = false;
        ++volumeControls_;
        // Heard at once only when nothing is heard yet; a playing stream ramps to it.
        if (run_ != Run::Playing)
            appliedVolume_ = value;
        return true;
    case Attribute::Pan:
        if (value < -1 || value > 1)
            return false;
        pan_ = value;
        panSlide_.active = false;
        ++panControls_;
        return true;
    case Attribute::Tempo:
        return SetTempo(value, true);
    case Attribute::ReverseDir: {
        if (!reverse_)
            return false;
        auto decode = DecodeLock();
        if ((value < 0 ? -1 : 1) != reverse_->Direction()) {
            // The turn starts from the frame the mixer takes next, not from where the
            // worker had decoded to.
            int64_t next = -1;
            {
                std::lock_guard lock(aheadMutex_);
                if (ahead_.Frames() > 0)
                    next = ahead_.Position();
            }
            if (next >= 0)
                reverse_->Seek(next);
            reverse_->SetDirection(value < 0 ? -1 : 1);
            RestartAheadLocked();
            Flush();
            ended_ = false;
        }
        return true;
    }
    case Attribute::Frequency:
        return false;
    }
    return false;
}

bool Channel::GetAttribute(Attribute attribute, float *value) const {
    if (!value)
        return false;
    switch (attribute) {
    case Attribute::Frequency:
        *value = static_cast<float>(Rate());
        return true;
    case Attribute::Volume:
        *value = volume_;
        return true;
    case Attribute::Pan:
        *value = pan_;
        return true;
    case Attribute::Tempo:
        if (!tempo_)
            return false;
        *value = tempoPercent_.load(std::memory_order_relaxed);
        return true;
    case Attribute::ReverseDir:
        if (!reverse_)
            return false;
        *value = static_cast<float>(reverse_->Direction());
        return true;
    }
    return false;
}

bool Channel::Slide(Attribute attribute, float value, uint32_t milliseconds) {
    if (attribute != Attribute::Volume && attribute != Attribute::Pan)
        return false;
    if (milliseconds == 0)
        return SetAttribute(attribute, value);
    if (!std::isfinite(value) || (attribute == Attribute::Volume && value < 0) ||
        (attribute == Attribute::Pan && (value < -1 || value > 1)))
        return false;
    SlideState &slide = attribute == Attribute::Volume ? volumeSlide_ : panSlide_;
    ++(attribute == Attribute::Volume ? volumeControls_ : panControls_);
    slide.active = true;
    slide.from = attribute == Attribute::Volume ? volume_ : pan_;
    slide.to = value;
    slide.total = std::max<int64_t>(1, static_cast<int64_t>(milliseconds) * LevelRate() / 1000);
    slide.done = 0;
    return true;
}

bool Channel::IsSliding(Attribute attribute) const {
    // The ramp after a volume set counts too: a stream freed at the end of its slide is
    // then silent, not cut.
    return attribute == Attribute::Volume ? volumeSlide_.active || appliedVolume_ != volume_
                                          : attribute == Attribute::Pan && panSlide_.active;
}

Handle Channel::AddEffect(Handle fxHandle, FxType type, int priority) {
    std::unique_ptr<Effect> effect;
    switch (type) {
    case FxType::PeakEq:
        effect = std::make_unique<PeakEq>(Rate(), ChannelCount());
        break;
    case FxType::Volume:
        effect = std::make_unique<VolumeFx>(ChannelCount());
        break;
    case FxType::Echo:
        effect = std::make_unique<EchoFx>(Rate(), ChannelCount());
        break;
    case FxType::Flanger:
        effect = std::make_unique<FlangerFx>(Rate(), ChannelCount());
        break;
    case FxType::Reverb:
        effect = std::make_unique<ReverbFx>(Rate(), ChannelCount());
        break;
    default:
        return 0;
    }
    // Higher priority runs first; an equal one goes after those already there.
    auto at = std::find_if(effects_.begin(), effects_.end(),
                           [&](const FxSlot &s) { return s.priority < priority; });
    effects_.insert(at, FxSlot{fxHandle, type, priority, std::move(effect)});
    return fxHandle;
}

bool Channel::RemoveEffect(Handle fxHandle) {
    auto it =
        std::find_if(effects_.begin(), effects_.end(), [&](const FxSlot &s) { return s.handle == fxHandle; });
    if (it == effects_.end())
        return false;
    effects_.erase(it);
    return true;
}

Effect *Channel::FindEffect(Handle fxHandle, FxType *type) {
    for (FxSlot &slot : effects_)
        if (slot.handle == fxHandle) {
            if (type)
                *type = slot.type;
            return slot.effect.get();
        }
    return nullptr;
}

std::vector<Handle> Channel::EffectHandles() const {
    std::vector<Handle> handles;
    for (const FxSlot &slot : effects_)
        handles.push_back(slot.handle);
    return handles;
}

int64_t Channel::ReadDecoded(float *out, int64_t frames) {
    int64_t got;
    {
        auto decode = DecodeLock();
        got = decoder_->Read(out, frames);
    }
    for (FxSlot &slot : effects_)
        slot.effect->Process(out, got);
    return got;
}

float Channel::SlideStep(SlideState &slide, float &value) {
    if (slide.active) {
        ++slide.done;
        if (slide.done >= slide.total) {
            value = slide.to;
            slide.active = false;
        } else {
            value = slide.from + (slide.to - slide.from) * static_cast<float>(slide.done) / slide.total;
        }
    }
    return value;
}

void Channel::StepLevel(float &left, float &right) {
    // A step of the volume in the middle of a wave is heard as a click: the volume heard
    // follows the one set (or sliding) in the ramp the master volume takes.
    const float target = SlideStep(volumeSlide_, volume_);
    const float volume = appliedVolume_ = Approach(appliedVolume_, target, RampStep(LevelRate()));
    const float pan = SlideStep(panSlide_, pan_);
    left = volume * std::min(1.0f, 1.0f - pan);
    right = volume * std::min(1.0f, 1.0f + pan);
}

void Channel::SetLevelRate(int rate) {
    if (rate == LevelRate())
        return;
    // A slide under way keeps its time left: its frames are counted at the new rate.
    for (SlideState *slide : {&volumeSlide_, &panSlide_}) {
        slide->total = std::max<int64_t>(1, slide->total * rate / LevelRate());
        slide->done = slide->done * rate / LevelRate();
    }
    levelRate_ = rate;
}

void Channel::ApplyVolumePan(const float *in, int channels, float *stereo, int64_t frames) {
    const bool mono = channels == 1;
    if (volumeSlide_.active || panSlide_.active || appliedVolume_ != volume_) {
        for (int64_t i = 0; i < frames; ++i) {
            float left, right;
            StepLevel(left, right);
            float l = mono ? in[i] : in[i * 2], r = mono ? in[i] : in[i * 2 + 1];
            stereo[i * 2] = l * left;
            stereo[i * 2 + 1] = r * right;
        }
        return;
    }
    // Steady: one loop per layout without a test per frame, which the compiler vectorises.
    const float left = volume_ * std::min(1.0f, 1.0f - pan_), right = volume_ * std::min(1.0f, 1.0f + pan_);
    if (mono) {
        for (int64_t i = 0; i < frames; ++i) {
            stereo[i * 2] = in[i] * left;
            stereo[i * 2 + 1] = in[i] * right;
        }
        return;
    }
    for (int64_t i = 0; i < frames; ++i) {
        stereo[i * 2] = in[i * 2] * left;
        stereo[i * 2 + 1] = in[i * 2 + 1] * right;
    }
}

int64_t Channel::Take(float *out, int64_t frames) {
    std::unique_lock lock(aheadMutex_);
    const bool cut = CutsAtEnd();
    int64_t got = ahead_.Pop(out, cut ? std::min(frames, ahead_.FramesBefore(endFrame_)) : frames);
    if (aheadAsync_) {
        if (AheadWantsFill() && ahead_.Frames() <= ahead_.Capacity() / 2)
            aheadWake_.notify_one();
        if (got < frames && fillNow_ && !(cut && ahead_.Frames() > 0)) {
            lock.unlock();
            got += FillNow(out + got * ChannelCount(), frames - got);
        }
        return got;
    }
    const bool cutInBuffer = cut && ahead_.Frames() > 0;
    lock.unlock();
    if (got < frames && !cutInBuffer) {
        // Nothing decodes ahead here: the mixer's own call reads, as much as it needs.
        auto decode = DecodeLock();
        const int64_t before = decoder_->PositionFrames();
        int64_t read = decoder_->Read(out + got * ChannelCount(), frames - got);
        const int64_t after = decoder_->PositionFrames();
        if (cut && after > endFrame_)
            read = before >= endFrame_
                       ? 0
                       : std::min(read, ((endFrame_ - before) * read + (after - before) - 1) / (after - before));
        got += read;
    }
    return got;
}

int64_t Channel::FillNow(float *out, int64_t frames) {
    auto decode = DecodeLock();
    int64_t got;
    {
        // The worker may have put frames in before it let go of the decoder.
        std::lock_guard lock(aheadMutex_);
        got = ahead_.Pop(out, frames);
        if (got == frames || aheadDry_)
            return got;
    }
    const int64_t read = decoder_->Read(out + got * ChannelCount(), frames - got);
    const bool end = got + read < frames && decoder_->AtEnd();
    std::lock_guard lock(aheadMutex_);
    ahead_.Reset(ChannelCount(), ahead_.Capacity(), decoder_->PositionFrames());
    aheadDry_ = end;
    aheadLength_ = decoder_->LengthFrames();
    aheadWake_.notify_all();
    return got + read;
}

void Channel::KeepHeld(int64_t frames) {
    if (static_cast<int64_t>(held_.size()) == frames * 2)
        return;
    held_.assign(static_cast<size_t>(frames * 2), 0.0f);
    unityHeld_.clear();
    levels_.clear();
    heldFrom_ = heldEnd_ = 0;
}

void Channel::NoteHeld(int64_t clockBefore, int64_t frames, int64_t got, bool unity) {
    const auto capacity = static_cast<int64_t>(held_.size() / 2);
    if (clockBefore > heldEnd_ || clockBefore < heldFrom_)
        heldFrom_ = clockBefore; // it was not mixed in between
    if (unity && unityHeld_.size() != held_.size())
        unityHeld_.assign(held_.size(), 0.0f);
    for (int64_t f = 0; f < frames; ++f) {
        const auto at = static_cast<size_t>((clockBefore + f) % capacity) * 2;
        held_[at] = f < got ? stereo_[static_cast<size_t>(f * 2)] : 0.0f;
        held_[at + 1] = f < got ? stereo_[static_cast<size_t>(f * 2 + 1)] : 0.0f;
        if (unity) {
            unityHeld_[at] = f < got ? unity_[static_cast<size_t>(f * 2)] : 0.0f;
            unityHeld_[at + 1] = f < got ? unity_[static_cast<size_t>(f * 2 + 1)] : 0.0f;
        }
    }
    heldEnd_ = clockBefore + frames;
    heldFrom_ = std::max(heldFrom_, heldEnd_ - capacity);
    // The level at this block end; marks from a mixing that is filled again are dropped.
    while (!levels_.empty() && levels_.back().clock > clockBefore)
        levels_.pop_back();
    if (unity)
        levels_.push_back(Level{heldEnd_, volume_, pan_, appliedVolume_, volumeSlide_, panSlide_, volumeControls_,
                                panControls_});
    else
        levels_.clear();
    while (!levels_.empty() && levels_.front().clock < heldFrom_)
        levels_.pop_front();
}

bool Channel::RelevelHeld(float *sum, int64_t from, int64_t to) {
    auto mark = std::find_if(levels_.begin(), levels_.end(), [&](const Level &level) { return level.clock >= from; });
    if (mark == levels_.end() || mark->clock > to || mark->clock < heldFrom_ || to > heldEnd_)
        return false;
    // The level heard at the mark; a control made since starts there.
    const Level &at = *mark;
    appliedVolume_ = at.applied;
    // Unchanged since: as it was there. Changed: a value set stays; a slide starts there.
    auto restore = [](bool controlled, float then, const SlideState &slideThen, float &value, SlideState &slide) {
        if (!controlled) {
            value = then;
            slide = slideThen;
        } else if (slide.active) {
            slide.from = value = then;
            slide.done = 0;
        }
    };
    restore(volumeControls_ != at.volumeControls, at.volume, at.volumeSlide, volume_, volumeSlide_);
    restore(panControls_ != at.panControls, at.pan, at.panSlide, pan_, panSlide_);
    const auto capacity = static_cast<int64_t>(held_.size() / 2);
    auto next = std::next(mark);
    for (int64_t t = at.clock; t < to; ++t) {
        float left, right;
        StepLevel(left, right);
        const auto ring = static_cast<size_t>(t % capacity) * 2;
        float *out = sum + (t - from) * 2;
        const float l = unityHeld_[ring] * left, r = unityHeld_[ring + 1] * right;
        out[0] += l - held_[ring];
        out[1] += r - held_[ring + 1];
        held_[ring] = l;
        held_[ring + 1] = r;
        if (next != levels_.end() && next->clock == t + 1) {
            *next = Level{t + 1, volume_, pan_, appliedVolume_, volumeSlide_, panSlide_, volumeControls_, panControls_};
            ++next;
        }
    }
    return true;
}

bool Channel::SubtractHeld(float *sum, int64_t from, int64_t to, int64_t fadeFrames) {
    if (held_.empty())
        return false;
    const auto capacity = static_cast<int64_t>(held_.size() / 2);
    const int64_t first = std::max(from, heldFrom_), last = std::min(to, heldEnd_);
    for (int64_t t = first; t < last; ++t) {
        const int64_t into = t - from;
        const float kept = FadeOutGain(into, fadeFrames);
        const auto at = static_cast<size_t>(t % capacity) * 2;
        sum[into * 2] -= held_[at] * (1.0f - kept);
        sum[into * 2 + 1] -= held_[at + 1] * (1.0f - kept);
        // What is left of it in the sum, for a second control on the same frames.
        held_[at] *= kept;
        held_[at + 1] *= kept;
    }
    return first < last;
}

bool Channel::MarkAtOrAfter(int64_t clock, int64_t *markClock, int64_t *frame) const {
    for (const auto &[at, next] : heard_)
        if (at >= clock) {
            *markClock = at;
            *frame = next;
            return true;
        }
    return false;
}

bool Channel::RewindTo(int64_t clock, int64_t frame) {
    auto decode = DecodeLock();
    if (!decoder_->Seek(frame))
        return false;
    RestartAheadLocked();
    if (resampler_)
        resampler_->Reset();
    while (!heard_.empty() && heard_.back().first > clock)
        heard_.pop_back();
    ended_ = false;
    return true;
}

bool Channel::DryLocked() {
    const bool cut = CutsAtEnd();
    {
        std::lock_guard lock(aheadMutex_);
        if (cut && (aheadAsync_ || ahead_.Frames() > 0) && ahead_.Position() >= endFrame_)
            return true;
        if (ahead_.Frames() > 0)
            return false;
        if (aheadAsync_)
            return aheadDry_;
    }
    auto decode = DecodeLock();
    return (cut && decoder_->PositionFrames() >= endFrame_) || decoder_->AtEnd();
}

int64_t Channel::TakeWithEffects(int64_t frames) {
    work_.resize(static_cast<size_t>(frames * ChannelCount()));
    int64_t got = Take(work_.data(), frames);
    for (FxSlot &slot : effects_)
        slot.effect->Process(work_.data(), got);
    return got;
}

void Channel::WorkToStereo(float *stereo, int64_t frames) const {
    const bool mono = ChannelCount() == 1;
    for (int64_t i = 0; i < frames; ++i) {
        stereo[i * 2] = mono ? work_[static_cast<size_t>(i)] : work_[static_cast<size_t>(i * 2)];
        stereo[i * 2 + 1] = mono ? work_[static_cast<size_t>(i)] : work_[static_cast<size_t>(i * 2 + 1)];
    }
}

int64_t Channel::Produce(float *stereo, int64_t frames, bool unity) {
    const int64_t got = TakeWithEffects(frames);
    if (unity) {
        unity_.resize(static_cast<size_t>(frames * 2));
        WorkToStereo(unity_.data(), got);
    }
    ApplyVolumePan(work_.data(), ChannelCount(), stereo, got);
    meter_.Push(stereo, got);
    return got;
}

int64_t Channel::ProduceUnity(float *stereo, int64_t frames) {
    const int64_t got = TakeWithEffects(frames);
    WorkToStereo(stereo, got);
    return got;
}

void Channel::MixFadeOut(float *sum, int64_t frames, int deviceRate, int64_t clockBefore) {
    if (run_ != Run::Playing || ended_ || frames <= 0)
        return;
    const int64_t stopFrame = NextFrame();
    std::vector<float> faded(static_cast<size_t>(frames * 2), 0.0f);
    MixInto(faded.data(), frames, deviceRate, clockBefore);
    // The fade's frames are taken past the stop: the stream stays where it was stopped.
    if (NextFrame() != stopFrame)
        fadedFrom_ = stopFrame;
    for (int64_t f = 0; f < frames; ++f) {
        const float gain = FadeOutGain(f, frames);
        sum[f * 2] += faded[static_cast<size_t>(f * 2)] * gain;
        sum[f * 2 + 1] += faded[static_cast<size_t>(f * 2 + 1)] * gain;
    }
}

void Channel::MixInto(float *sum, int64_t frames, int deviceRate, int64_t clockBefore) {
    if (run_ != Run::Playing || ended_)
        return;
    stereo_.resize(static_cast<size_t>(frames * 2));
    int64_t got;
    // Where the output takes back what it holds, the frames before volume and pan are kept
    // too; through a rate converter the level is then put on after it, at the device's
    // rate, so that those frames are the device's.
    const bool unity = !held_.empty();
    const bool convert = Rate() != deviceRate;
    SetLevelRate(unity && convert ? deviceRate : Rate());
    if (!convert) {
        got = Produce(stereo_.data(), frames, unity);
    } else {
        if (!resampler_)
            resampler_ = std::make_unique<ChannelResampler>(Rate(), deviceRate);
        got = resampler_->Pull(stereo_.data(), frames, [this, unity](float *out, int64_t n) {
            return unity ? ProduceUnity(out, n) : Produce(out, n);
        });
        // At the stream's end the filter's last frames are played too: the song is heard
        // whole, and the one after it follows on the right frame.
        if (got < frames && DryLocked())
            got += resampler_->Drain(stereo_.data() + got * 2, frames - got);
        if (unity) {
            unity_.assign(stereo_.begin(), stereo_.begin() + got * 2);
            ApplyVolumePan(unity_.data(), 2, stereo_.data(), got);
            meter_.Push(stereo_.data(), got);
        }
    }
    const float *mixed = stereo_.data();
    for (int64_t i = 0; i < got * 2; ++i)
        sum[i] += mixed[i];
    if (!held_.empty())
        NoteHeld(clockBefore, frames, got, unity);
    // Through a rate converter the frame after the block comes before those it holds (after
    // them, for a stream played backwards).
    const int64_t converting = convert && resampler_ ? resampler_->HeldInputFrames() : 0;
    heard_.emplace_back(clockBefore + frames, NextFrame() - (reverse_ ? reverse_->Direction() : 1) * converting);
    if (heard_.size() > kMaxHeardMarks)
        heard_.pop_front();
    if (got < frames && DryLocked()) {
        ended_ = true;
        endClock_ = clockBefore + got;
    }
}

} // namespace Audio

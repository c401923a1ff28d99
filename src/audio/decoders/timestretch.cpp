#include "audio/decoders/timestretch.h"

#include <soundtouch/FIFOSamplePipe.h>

#include <algorithm>
#include <cmath>

namespace soundtouch {
// libSoundTouch exports its stretch stage but installs no header for it; these are the
// members called here, as the library declares them. Frames are taken out, counted and
// cleared through the installed sample-pipe interface the stage derives from.
class TDStretch : public FIFOProcessor {
public:
    static TDStretch *newInstance();
    ~TDStretch() override;
    // A value of -1 keeps the setting; 0 makes the sequence and seek window follow the tempo.
    void setParameters(int sampleRate, int sequenceMs, int seekWindowMs, int overlapMs);
    void setChannels(int numChannels);
    void setTempo(double newTempo);
    void enableQuickSeek(bool enable);
    void clearInput();
};
} // namespace soundtouch

namespace Audio {
namespace {
constexpr int kSilenceFrames = 128;
// At most this many blocks of silence (0.6 s at 44.1 kHz) at normal speed or slower, as
// SoundTouch's own flush; at a higher tempo a stretched piece takes in that many times the
// frames, so the silence may be that many times longer too.
constexpr int kMaxSilenceBlocks = 200;
// After a start (a clear, as a seek or a new tempo makes) the pieces are short for a while:
// the first piece plays at the source's own speed, and at the tempo's own length (40 to
// 90 ms) a new tempo would be heard only after it. From then on the tempo's own lengths,
// which sound smoother on low notes.
constexpr int kStartSequenceMs = 25;
constexpr int kStartSeekMs = 10;
constexpr int kStartInputMs = 80;
} // namespace

TimeStretch::TimeStretch(int rate, int channels)
    : stage_(soundtouch::TDStretch::newInstance()), rate_(rate), channels_(channels),
      silence_(static_cast<size_t>(kSilenceFrames * channels), 0.0f) {
    stage_->setChannels(channels);
    // The quick search for the overlap costs a third of the full one, inaudibly on music.
    stage_->enableQuickSeek(true);
    StartShort();
}

void TimeStretch::StartShort() {
    stage_->setParameters(rate_, kStartSequenceMs, kStartSeekMs, -1);
    shortLeft_ = int64_t(rate_) * kStartInputMs / 1000;
}

TimeStretch::~TimeStretch() {
    delete stage_;
}

void TimeStretch::SetTempo(double ratio) {
    ratio_ = ratio;
    stage_->setTempo(ratio);
}

void TimeStretch::Put(const float *frames, int64_t count) {
    if (count <= 0)
        return;
    expected_ += static_cast<double>(count) / ratio_;
    if (shortLeft_ > 0) {
        const int64_t first = std::min(count, shortLeft_);
        stage_->putSamples(frames, static_cast<uint>(first));
        shortLeft_ -= first;
        if (shortLeft_ > 0)
            return;
        // 0: the lengths follow the tempo again.
        stage_->setParameters(rate_, 0, 0, -1);
        frames += first * channels_;
        count -= first;
        if (count == 0)
            return;
    }
    stage_->putSamples(frames, static_cast<uint>(count));
}

int64_t TimeStretch::Ready() const {
    return stage_->numSamples();
}

int64_t TimeStretch::Receive(float *out, int64_t frames) {
    if (frames <= 0)
        return 0;
    int64_t got = stage_->receiveSamples(out, static_cast<uint>(frames));
    taken_ += got;
    return got;
}

void TimeStretch::Flush() {
    const int64_t still = std::max<int64_t>(0, std::llround(expected_) - taken_);
    const int64_t blocks = kMaxSilenceBlocks * static_cast<int64_t>(std::ceil(std::max(1.0, ratio_)));
    for (int64_t i = 0; i < blocks && Ready() < still; ++i)
        stage_->putSamples(silence_.data(), kSilenceFrames);
    stage_->adjustAmountOfSamples(static_cast<uint>(still));
    stage_->clearInput();
}

void TimeStretch::Clear() {
    stage_->clear();
    StartShort();
    expected_ = 0;
    taken_ = 0;
}

} // namespace Audio

#include "audio/decoders/tempodecoder.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

namespace Audio {
namespace {
constexpr int64_t kChunkFrames = 2048;
}

TempoDecoder::TempoDecoder(Decoder *source)
    : source_(source), stretcher_(std::make_unique<soundtouch::SoundTouch>()) {
    stretcher_->setSampleRate(static_cast<uint>(source_->Rate()));
    stretcher_->setChannels(static_cast<uint>(source_->Channels()));
    // The quick search for the overlap costs a third of the full one, inaudibly on music.
    stretcher_->setSetting(SETTING_USE_QUICKSEEK, 1);
    // Only the tempo changes, the rate stays 1: the rate converter's anti-alias filter
    // would cost a sixth of the stretcher's time and only dull the top octave.
    stretcher_->setSetting(SETTING_USE_AA_FILTER, 0);
    input_.resize(static_cast<size_t>(kChunkFrames * source_->Channels()));
}

TempoDecoder::~TempoDecoder() = default;

bool TempoDecoder::SetTempo(float percent) {
    if (!std::isfinite(percent) || percent < -95.0f || percent > 5000.0f)
        return false;
    tempo_ = percent;
    if (percent != 0.0f) {
        ratio_ = 1.0 + percent / 100.0;
        stretcher_->setTempo(ratio_);
    }
    return true;
}

int64_t TempoDecoder::PositionFrames() const {
    // What the source delivered, less what waits inside the stretcher, counted in
    // source frames (an output frame stands for `ratio` source frames).
    double pending = stretcher_->numUnprocessedSamples() + stretcher_->numSamples() * ratio_;
    return std::max<int64_t>(0, source_->PositionFrames() - static_cast<int64_t>(std::llround(pending)));
}

int64_t TempoDecoder::Read(float *out, int64_t frames) {
    const int channels = source_->Channels();
    int64_t done = 0;
    while (done < frames) {
        if (stretcher_->numSamples() > 0) {
            done += stretcher_->receiveSamples(out + done * channels, static_cast<uint>(frames - done));
            continue;
        }
        if (tempo_ == 0.0f && !flushed_) {
            if (fed_) {
                // Back at normal speed: the input the stretcher still holds is pushed out at
                // the old tempo and played above, so no source frame is skipped.
                stretcher_->flush();
                fed_ = false;
                continue;
            }
            // From here the source passes straight through.
            stretcher_->clear();
            int64_t got = source_->Read(out + done * channels, frames - done);
            done += got;
            if (done < frames)
                sourceEnded_ = true;
            break;
        }
        if (sourceEnded_) {
            if (flushed_)
                break;
            stretcher_->flush();
            flushed_ = true;
            continue;
        }
        int64_t got = source_->Read(input_.data(), kChunkFrames);
        if (got > 0) {
            stretcher_->putSamples(input_.data(), static_cast<uint>(got));
            fed_ = true;
        }
        if (got < kChunkFrames)
            sourceEnded_ = true;
    }
    return done;
}

bool TempoDecoder::Seek(int64_t frame) {
    if (!source_->Seek(frame))
        return false;
    stretcher_->clear();
    fed_ = false;
    sourceEnded_ = false;
    flushed_ = false;
    return true;
}

bool TempoDecoder::AtEnd() {
    if (stretcher_->numSamples() > 0)
        return false;
    if (tempo_ == 0.0f && !flushed_)
        return !fed_ && source_->AtEnd();
    return flushed_;
}

} // namespace Audio

#include "audio/decoders/tempodecoder.h"

#include <algorithm>
#include <cmath>

namespace Audio {
namespace {
constexpr int64_t kChunkFrames = 2048;
}

TempoDecoder::TempoDecoder(Decoder *source)
    : source_(source), stretcher_(source_->Rate(), source_->Channels()) {
    input_.resize(static_cast<size_t>(kChunkFrames * source_->Channels()));
}

bool TempoDecoder::SetTempo(float percent) {
    if (!std::isfinite(percent) || percent < -95.0f || percent > 5000.0f)
        return false;
    tempo_ = percent;
    if (percent != 0.0f) {
        // The frames already stretched were made at the old tempo; the stretcher makes
        // the next ones at the new.
        carried_ = stretcher_.Ready();
        carriedRatio_ = stretcher_.Tempo();
        stretcher_.SetTempo(1.0 + percent / 100.0);
    }
    return true;
}

int64_t TempoDecoder::PositionFrames() const {
    // The source frame the next output frame stands for; never past what the source gave.
    if (!anchored_)
        return source_->PositionFrames();
    return std::clamp<int64_t>(std::llround(heard_), 0, source_->PositionFrames());
}

void TempoDecoder::ClearStretcher() {
    stretcher_.Clear();
    anchored_ = false;
}

int64_t TempoDecoder::Read(float *out, int64_t frames) {
    const int channels = source_->Channels();
    int64_t done = 0;
    while (done < frames) {
        if (stretcher_.Ready() > 0) {
            int64_t got = stretcher_.Receive(out + done * channels, frames - done);
            const int64_t old = std::min(got, carried_);
            carried_ -= old;
            heard_ += static_cast<double>(old) * carriedRatio_ + static_cast<double>(got - old) * stretcher_.Tempo();
            done += got;
            continue;
        }
        if (tempo_ == 0.0f && !flushed_) {
            if (fed_) {
                // Back at normal speed: the input the stretcher still holds is pushed out at
                // the old tempo and played above, so no source frame is skipped.
                stretcher_.Flush();
                fed_ = false;
                continue;
            }
            // From here the source passes straight through; a stretcher that had input since
            // its last clear is cleared once.
            if (anchored_)
                ClearStretcher();
            int64_t got = source_->Read(out + done * channels, frames - done);
            done += got;
            // A short read is the end only when the source says so.
            if (done < frames && source_->AtEnd())
                sourceEnded_ = true;
            if (got > 0 && done < frames)
                continue;
            break;
        }
        if (sourceEnded_) {
            if (flushed_)
                break;
            stretcher_.Flush();
            flushed_ = true;
            continue;
        }
        if (!anchored_) {
            heard_ = static_cast<double>(source_->PositionFrames());
            carried_ = 0;
            anchored_ = true;
        }
        int64_t got = source_->Read(input_.data(), kChunkFrames);
        if (got > 0) {
            stretcher_.Put(input_.data(), got);
            fed_ = true;
        }
        if (got < kChunkFrames && source_->AtEnd())
            sourceEnded_ = true;
        else if (got == 0)
            break; // nothing yet, and not the end
    }
    return done;
}

bool TempoDecoder::Seek(int64_t frame) {
    if (!source_->Seek(frame))
        return false;
    ClearStretcher();
    fed_ = false;
    sourceEnded_ = false;
    flushed_ = false;
    return true;
}

bool TempoDecoder::AtEnd() {
    if (stretcher_.Ready() > 0)
        return false;
    if (tempo_ == 0.0f && !flushed_)
        return !fed_ && source_->AtEnd();
    return flushed_;
}

} // namespace Audio

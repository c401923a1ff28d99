/*
 * Turns a source that reads forwards into one that can be read either way from a shared position_.
 * Backward reads copy single frames from a decoded block, which LoadBlockBefore replaces once
 * position_ leaves it; forward reads use up that block, then go straight to the source. Seek moves
 * only position_, and sourceAt_ tells the later calls whether the source itself must be moved
 * first.
 */
#include "audio/decoders/reversedecoder.h"

#include <algorithm>
#include <cstring>

namespace Audio {

ReverseDecoder::ReverseDecoder(Decoder *source, double blockSeconds)
    : source_(source),
      blockFrames_(std::max<int64_t>(1024, static_cast<int64_t>(blockSeconds * source->Rate()))),
      position_(source->LengthFrames()) {}

bool ReverseDecoder::LoadBlockBefore(int64_t end) {
    // With 88200-frame blocks, end 100000 gives 11800 to 100000, and the next block is the 11800
    // frames left from 0.
    int64_t start = std::max<int64_t>(0, end - blockFrames_);
    const int channels = source_->Channels();
    if (sourceAt_ != start && !source_->Seek(start))
        return false;
    block_.resize(static_cast<size_t>((end - start) * channels));
    int64_t got = source_->Read(block_.data(), end - start);
    sourceAt_ = start + got;
    if (got <= 0)
        return false;
    blockStart_ = start;
    blockEnd_ = start + got;
    return true;
}

int64_t ReverseDecoder::Read(float *out, int64_t frames) {
    const int channels = source_->Channels();
    int64_t done = 0;
    if (direction_ > 0) {
        while (done < frames) {
            // Frames still held from a backward block are used before reading the source.
            if (position_ >= blockStart_ && position_ < blockEnd_) {
                int64_t take = std::min(frames - done, blockEnd_ - position_);
                std::memcpy(out + done * channels, block_.data() + (position_ - blockStart_) * channels,
                            static_cast<size_t>(take * channels) * sizeof(float));
                done += take;
                position_ += take;
                continue;
            }
            if (sourceAt_ != position_) {
                if (!source_->Seek(position_))
                    break;
                sourceAt_ = position_;
            }
            // A short read is tried again; only a read of 0 frames ends the loop, which would
            // otherwise spin.
            int64_t got = source_->Read(out + done * channels, frames - done);
            done += got;
            position_ += got;
            sourceAt_ = position_;
            if (got == 0)
                break;
        }
        return done;
    }
    while (done < frames && position_ > 0) {
        // position_ is a boundary between frames: going backwards, the next frame out is position_
        // - 1, so that one must be in the block.
        if (!(position_ - 1 >= blockStart_ && position_ - 1 < blockEnd_) && !LoadBlockBefore(position_))
            break;
        // A block may decode shorter than asked at the very end; start where it holds data.
        position_ = std::min(position_, blockEnd_);
        while (done < frames && position_ > blockStart_) {
            --position_;
            std::memcpy(out + done * channels, block_.data() + (position_ - blockStart_) * channels,
                        static_cast<size_t>(channels) * sizeof(float));
            ++done;
        }
    }
    return done;
}

bool ReverseDecoder::Seek(int64_t frame) {
    // The length itself is allowed: backward play from there covers the whole source.
    if (frame < 0 || frame > source_->LengthFrames())
        return false;
    position_ = frame;
    return true;
}

bool ReverseDecoder::AtEnd() {
    if (direction_ < 0)
        return position_ <= 0;
    if (position_ >= blockStart_ && position_ < blockEnd_)
        return false;
    // The source answers for its own place, so it is moved to position_ before being asked; a
    // failed seek counts as the end.
    if (sourceAt_ != position_) {
        if (position_ >= source_->LengthFrames())
            return true;
        if (!source_->Seek(position_))
            return true;
        sourceAt_ = position_;
    }
    return source_->AtEnd();
}

} // namespace Audio

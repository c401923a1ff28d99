/*
 * Holds interleaved float frames in one ring and, in a second, a mark for each accepted Push with
 * its frame count and the source position after it. Push extends both rings, while Pop takes from
 * their old end and Truncate from their new end, so the marks' frames add up to count_. position_
 * belongs to the oldest frame held. Until Reset gives a capacity, Room() is 0 and Push takes
 * nothing.
 */
#include "audio/aheadbuffer.h"

#include <algorithm>
#include <cstring>

namespace Audio {

void AheadBuffer::Reset(int channels, int64_t capacityFrames, int64_t position) {
    channels_ = channels;
    capacity_ = std::max<int64_t>(capacityFrames, 1);
    data_.resize(static_cast<size_t>(capacity_ * channels_));
    read_ = count_ = 0;
    position_ = position;
    markRead_ = markCount_ = 0;
}

int64_t AheadBuffer::Push(const float *frames, int64_t count, int64_t endPosition) {
    // endPosition is recorded for the frames accepted here, so it fits them when the caller offers
    // no more than Room().
    count = std::min(count, Room());
    if (count <= 0)
        return 0;
    int64_t write = (read_ + count_) % capacity_;
    // Frames up to the ring's end go first and the rest wrap to its start: with capacity 10, read_
    // 7 and count_ 2, a push of 4 writes 1 frame at index 9 and 3 from index 0.
    int64_t first = std::min(count, capacity_ - write);
    std::memcpy(data_.data() + write * channels_, frames, static_cast<size_t>(first * channels_) * sizeof(float));
    std::memcpy(data_.data(), frames + first * channels_,
                static_cast<size_t>((count - first) * channels_) * sizeof(float));
    count_ += count;
    if (markCount_ == marks_.size()) {
        // Grows (on the filling side only) by unrolling the ring into a larger one.
        std::vector<Mark> grown(std::max<size_t>(16, marks_.size() * 2));
        for (size_t i = 0; i < markCount_; ++i)
            grown[i] = marks_[(markRead_ + i) % marks_.size()];
        marks_.swap(grown);
        markRead_ = 0;
    }
    marks_[(markRead_ + markCount_) % marks_.size()] = Mark{count, endPosition};
    ++markCount_;
    return count;
}

int64_t AheadBuffer::Pop(float *out, int64_t count) {
    count = std::min(count, count_);
    if (count <= 0)
        return 0;
    int64_t first = std::min(count, capacity_ - read_);
    std::memcpy(out, data_.data() + read_ * channels_, static_cast<size_t>(first * channels_) * sizeof(float));
    std::memcpy(out + first * channels_, data_.data(),
                static_cast<size_t>((count - first) * channels_) * sizeof(float));
    read_ = (read_ + count) % capacity_;
    count_ -= count;
    // The position moves through each run in proportion to the frames taken from it.
    for (int64_t left = count; left > 0 && markCount_ > 0;) {
        Mark &mark = marks_[markRead_];
        if (left >= mark.frames) {
            left -= mark.frames;
            position_ = mark.endPosition;
            markRead_ = (markRead_ + 1) % marks_.size();
            --markCount_;
        } else {
            // Taking 20 of 50 frames that run from 100 to 200 moves the position to 140. The mark
            // keeps 30 frames and its end of 200, so the last of them lands exactly there and
            // rounding does not build up.
            position_ += (mark.endPosition - position_) * left / mark.frames;
            mark.frames -= left;
            left = 0;
        }
    }
    return count;
}

int64_t AheadBuffer::FramesBefore(int64_t endPosition) const {
    int64_t frames = 0, position = position_;
    for (size_t i = 0; i < markCount_; ++i) {
        const Mark &mark = marks_[(markRead_ + i) % marks_.size()];
        if (position >= endPosition)
            return frames;
        if (mark.endPosition <= endPosition) {
            frames += mark.frames;
            position = mark.endPosition;
            continue;
        }
        // Inside this run: as many frames as Pop needs to move the position to the end.
        const int64_t span = mark.endPosition - position;
        // Rounded up because Pop rounds down: in a run of 4 frames from 0 to 10, a target of 6
        // needs 3 frames, as 2 would reach just 5.
        return frames + std::min(mark.frames, (endPosition - position) * mark.frames / span +
                                                  ((endPosition - position) * mark.frames % span != 0));
    }
    return frames;
}

int64_t AheadBuffer::Truncate(int64_t count) {
    count = std::clamp<int64_t>(count, 0, count_);
    int64_t position = position_, left = count;
    size_t kept = 0;
    for (; kept < markCount_ && left > 0; ++kept) {
        Mark &mark = marks_[(markRead_ + kept) % marks_.size()];
        if (left >= mark.frames) {
            left -= mark.frames;
            position = mark.endPosition;
            continue;
        }
        position += (mark.endPosition - position) * left / mark.frames;
        // The run that is cut ends at the position Pop would reach after the same frames, so later
        // reads and pushes carry on from a matching mark.
        mark.frames = left;
        mark.endPosition = position;
        left = 0;
    }
    // Dropping the later marks and lowering count_ is enough; the next Push overwrites the samples
    // beyond.
    markCount_ = kept;
    count_ = count;
    return count == 0 ? position_ : position;
}

} // namespace Audio

// aheadbuffer.h — the decoded frames a channel holds ahead of the mixer, each run of
// frames marked with the source position reached after it, so that the mixer knows the
// source position of every frame it takes (a tempo stream's frames do not map one to one
// onto its source, and a reverse stream's positions fall). Not thread-safe on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Audio {

class AheadBuffer {
public:
    // Empties the buffer; `position` is the source position of the next frame put in.
    void Reset(int channels, int64_t capacityFrames, int64_t position);
    int64_t Frames() const { return count_; }
    int64_t Capacity() const { return capacity_; }
    int64_t Room() const { return capacity_ - count_; }
    // The source position of the next frame taken out.
    int64_t Position() const { return position_; }
    // Appends up to Room() frames; `endPosition` is the source position after the last.
    int64_t Push(const float *frames, int64_t count, int64_t endPosition);
    // Takes up to `count` frames out, oldest first.
    int64_t Pop(float *out, int64_t count);
    // How many frames can be taken before the position reaches `endPosition` (positions
    // that rise only), so a stream can be cut at a source frame.
    int64_t FramesBefore(int64_t endPosition) const;
    // Keeps only the oldest `count` frames and gives the position after them.
    int64_t Truncate(int64_t count);

private:
    struct Mark {
        int64_t frames;
        int64_t endPosition;
    };
    int channels_ = 2;
    int64_t capacity_ = 0, read_ = 0, count_ = 0;
    int64_t position_ = 0;
    std::vector<float> data_;
    std::vector<Mark> marks_; // a ring: marks_[markRead_] is the oldest run
    size_t markRead_ = 0, markCount_ = 0;
};

} // namespace Audio

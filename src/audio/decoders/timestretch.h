// timestretch.h — SoundTouch's time-stretch stage (pitch kept) on its own, with the flush of
// SoundTouch's front class. That class runs its rate converter before the stretch whatever
// the rate; at rate 1, the only rate a tempo stream uses, the converter hands every frame on
// unchanged at twice the cost of the stretch itself.
#pragma once
#include <cstdint>
#include <vector>

namespace soundtouch {
class TDStretch;
}

namespace Audio {

class TimeStretch {
public:
    // `rate` 1..192000 Hz, `channels` 1..16 (SoundTouch's own limits).
    TimeStretch(int rate, int channels);
    ~TimeStretch();
    TimeStretch(const TimeStretch &) = delete;
    TimeStretch &operator=(const TimeStretch &) = delete;

    // Source frames per output frame: 1.1 plays 10 % faster.
    void SetTempo(double ratio);
    double Tempo() const { return ratio_; }
    void Put(const float *frames, int64_t count);
    // Stretched frames ready to be taken.
    int64_t Ready() const;
    int64_t Receive(float *out, int64_t frames);
    // Pushes the input still held through with silence behind it, until what is ready
    // stands for all the input given; input and silence beyond that are dropped.
    void Flush();
    void Clear();

private:
    void StartShort();
    soundtouch::TDStretch *stage_;
    int rate_;
    int channels_;
    int64_t shortLeft_ = 0; // input frames still stretched in the short pieces of a start
    double ratio_ = 1.0;
    // Output frames the input given so far stands for, and output frames taken: the flush
    // stops the silence where they meet.
    double expected_ = 0;
    int64_t taken_ = 0;
    std::vector<float> silence_;
};

} // namespace Audio

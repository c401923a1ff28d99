// meter.h — keeps the last frames a channel made heard (stereo, after volume and pan)
// so that levels and the spectrum can be read from any thread without consuming data.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace Audio {

class Meter {
public:
    // Enough for a sound server's buffer and the longest read behind it.
    static constexpr int kFrames = 32768;
    void Clear();
    void Push(const float *stereo, int64_t frames);
    // Peak of the last `frames` frames before the newest `behind` (pushed but not yet
    // heard), packed left low word, right high word, 0..32768.
    uint32_t Level(int frames, int64_t behind = 0) const;
    // The last 256 frames before the newest `behind`, mono mix, oldest first (zeros where
    // none were heard yet).
    std::array<float, 256> Last256(int64_t behind = 0) const;

private:
    std::vector<float> ring_ = std::vector<float>(kFrames * 2, 0.0f);
    int64_t written_ = 0;
};

// Hann window over the 256 frames, value[k] = 2|X[k]|/256 for k = 0..127, so a
// full-scale sine at a bin centre reads about 0.5.
std::array<float, 128> Fft256(const std::array<float, 256> &frames);

} // namespace Audio

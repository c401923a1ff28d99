// mixprobe.h — what the benchmarks watch of the mixer: for each call a sound card makes,
// when it ended, how many frames it mixed, how long it took and the peak it gave. Off
// until switched on; then each call costs two clock reads and a pass over its output.
#pragma once
#include <cstdint>
#include <vector>

namespace Audio::MixProbe {

struct Call {
    int64_t EndNs = 0; // steady clock
    int64_t Frames = 0;
    int64_t DurationNs = 0;
    int Peak = 0; // 0..32768
};

void Enable(bool on);
// The calls recorded since the last Take (at most the last 100,000).
std::vector<Call> Take();

} // namespace Audio::MixProbe

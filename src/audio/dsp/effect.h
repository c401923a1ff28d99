// effect.h — one stage of a channel's effect chain, run in place on interleaved float
// frames at the channel's own rate.
#pragma once
#include <cstdint>

namespace Audio {

class Effect {
public:
    virtual ~Effect() = default;
    virtual void Process(float *frames, int64_t count) = 0;
};

// lChannel as the effect records carry it: -1 every channel, else a bit per channel.
inline bool AppliesToChannel(int mask, int channel) {
    return mask == -1 || (mask >> channel) & 1;
}

} // namespace Audio

/*
 * Does the clamped arithmetic between bar values and byte positions, and binds a seek's calls to
 * the audio engine.
 */
#include "playback/seekbar.h"

#include <algorithm>
#include <cmath>

int WheelStepValue(const SeekBarValue &bar, int delta) {
    const int maximum = std::max(0, bar.Maximum);
    // The sum is made in 64 bits, so a large step cannot overflow int before the last clamp; 95
    // plus a step of 10 on a bar of 100 ends at 100.
    const int64_t step = std::max(1, bar.Step);
    int64_t value = std::clamp<int64_t>(bar.Value, 0, maximum);
    if (delta < 0)
        value -= step;
    else if (delta > 0)
        value += step;
    return static_cast<int>(std::clamp<int64_t>(value, 0, maximum));
}

int64_t SeekBarBytes(int value, int maximum, int64_t length) {
    if (maximum <= 0 || length <= 0)
        return 0;
    // The test above keeps the divisor from being zero; 25 of 100 over 1001 bytes is 250.25, which
    // rounds to 250.
    const double fraction = std::clamp(static_cast<double>(value) / maximum, 0.0, 1.0);
    return std::llround(fraction * static_cast<double>(length));
}

SeekEngine EngineSeeks() {
    SeekEngine engine;
    engine.Stop = [](Audio::Handle channel) { return Audio::ChannelStop(channel); };
    engine.Play = [](Audio::Handle channel, bool restart) { return Audio::ChannelPlay(channel, restart); };
    engine.SetPosition = [](Audio::Handle channel, int64_t position, uint32_t mode) {
        return Audio::ChannelSetPosition(channel, position, mode);
    };
    engine.Length = [](Audio::Handle channel) { return Audio::ChannelGetLength(channel); };
    return engine;
}

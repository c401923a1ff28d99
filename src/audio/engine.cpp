#include "audio/engine.h"

#include <atomic>

namespace Audio {
namespace {
std::atomic<float> masterVolume{1.0f};
}

uint32_t GetVersion() { return kVersion; }
bool SetConfig(ConfigOption, int) { return true; }
// Stands in for the null output: there is no device to fail.
bool Init(int device, int, uint32_t) { return device == -1 || device == 0; }
bool SetDevice(int) { return false; }
float GetVolume() { return masterVolume.load(); }
bool SetVolume(float volume)
{
    if (volume < 0.0f || volume > 1.0f)
        return false;
    masterVolume = volume;
    return true;
}
bool ChannelSlideAttribute(Handle, Attribute, float, uint32_t) { return false; }

} // namespace Audio

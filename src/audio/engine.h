// engine.h — the player's audio engine: output devices, configuration and channels.
// This is the stand-in the program starts with: it opens no device, plays nothing and
// says so, so that start-up and shutdown run everywhere. The real engine replaces it.
#pragma once
#include <cstdint>

namespace Audio {

using Handle = uint32_t; // 0 means none

// The engine's version, major in the high byte of the high word (2.4 = 0x0204xxxx).
constexpr uint32_t kVersion = 0x02040000;
uint32_t GetVersion();

enum class ConfigOption : int {
    DeviceBuffer = 27,     // output buffer length in ms, applied when a device opens
    NetPlaylist = 21,      // process playlists given as stream addresses
};
bool SetConfig(ConfigOption option, int value);

// device -1 is the default output device; 0 is the null output.
bool Init(int device, int frequency, uint32_t flags);
bool SetDevice(int device);
float GetVolume(); // master volume 0..1
bool SetVolume(float volume);

enum class Attribute : int { Volume = 2 };
bool ChannelSlideAttribute(Handle channel, Attribute attribute, float value, uint32_t milliseconds);

} // namespace Audio

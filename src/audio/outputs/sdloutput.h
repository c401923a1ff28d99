// sdloutput.h — a sound card through SDL2: the system's default output or a named one.
#pragma once
#include "audio/outputs/output.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

class SdlOutput final : public Output {
public:
    // The names SDL lists for playback; empty when no audio driver works here.
    static std::vector<std::string> ListDevices();
    static bool Available();
    // An empty name opens the system's default output.
    explicit SdlOutput(std::string name) : name_(std::move(name)) {}
    ~SdlOutput() override { Close(); }
    bool Open(int rate, int bufferFrames, MixFunction mix) override;
    void Close() override;
    int LatencyFrames() const override { return latency_; }

private:
    static void Callback(void *self, uint8_t *stream, int length);
    std::string name_;
    uint32_t device_ = 0;
    int latency_ = 0;
    MixFunction mix_;
};

} // namespace Audio

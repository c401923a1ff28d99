#include "audio/outputs/sdloutput.h"

#include <SDL.h>

#include <mutex>

namespace Audio {
namespace {
// SDL's audio part is set up once, on first use, and left to the process's end.
bool InitSdlAudio() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "VYK Music Player");
        // SDL would turn SIGINT and SIGTERM into a quit event nobody reads, so the player
        // could no longer be ended from a terminal or by the session; leave them alone.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    });
    return ok;
}
} // namespace

bool SdlOutput::Available() {
    return InitSdlAudio();
}

std::vector<std::string> SdlOutput::ListDevices() {
    std::vector<std::string> names;
    if (!InitSdlAudio())
        return names;
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char *name = SDL_GetAudioDeviceName(i, 0))
            names.emplace_back(name);
    return names;
}

bool SdlOutput::Open(int rate, int bufferFrames, MixFunction mix) {
    if (!InitSdlAudio())
        return false;
    mix_ = std::move(mix);
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // SDL wants a power of two: the largest one within the asked buffer.
    int samples = 128;
    while (samples * 2 <= bufferFrames && samples < 32768)
        samples *= 2;
    want.samples = static_cast<Uint16>(samples);
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(name_.empty() ? nullptr : name_.c_str(), 0, &want, &have, 0);
    if (device_ == 0)
        return false;
    latency_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlOutput::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void SdlOutput::Callback(void *self, uint8_t *stream, int length) {
    auto *output = static_cast<SdlOutput *>(self);
    output->mix_(reinterpret_cast<int16_t *>(stream), length / 4);
}

} // namespace Audio

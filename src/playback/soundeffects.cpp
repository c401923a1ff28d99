/*
 * Scales the integer effect settings to the engine's parameters and attaches the effects to a
 * channel, through one template that the three public functions call with their own switch, type
 * and handle field.
 */
#include "playback/soundeffects.h"

#include "core/settings.h"
#include "playback/playbackstate.h"

Audio::EchoParams EchoParameters() {
    return {static_cast<float>(EchoLevel) / 100.0f, EchoDelay};
}
Audio::FlangerParams FlangerParameters() {
    // A wet value of 50 becomes 0.5, a speed of 20 becomes 0.002.
    return {static_cast<float>(FlangerWet) / 100.0f, static_cast<float>(FlangerSpeed) / 10000.0f, -1};
}
Audio::ReverbParams ReverbParameters() {
    return {static_cast<float>(ReverbLevel) / 100.0f, ReverbDelay};
}

namespace {
template <typename Params>
bool Add(FxEngine &engine, Audio::Handle channel, bool on, Audio::FxType type, Audio::Handle &fx,
         const Params &params) {
    if (!on)
        return false;
    // The handle is stored before it is tested: a refused effect leaves 0 in the state, while one
    // whose parameters fail stays attached with its handle kept.
    fx = engine.SetFX(channel, type, 1);
    return fx != 0 && engine.SetParameters(fx, params);
}
} // namespace

bool AddEchoFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel) {
    return Add(engine, channel, EchoOn, Audio::FxType::Echo, state.EchoFX, EchoParameters());
}
bool AddReverbFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel) {
    return Add(engine, channel, ReverbOn, Audio::FxType::Reverb, state.ReverbFX, ReverbParameters());
}
bool AddFlangerFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel) {
    return Add(engine, channel, FlangerOn, Audio::FxType::Flanger, state.FlangerFX, FlangerParameters());
}

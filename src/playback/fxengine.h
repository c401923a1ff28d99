// fxengine.h — the engine calls the effect chain makes, behind one small interface so a
// test can record the exact sequence of effects and parameters a new channel receives.
#pragma once
#include "audio/engine.h"

class FxEngine {
public:
    virtual ~FxEngine() = default;
    virtual Audio::Handle SetFX(Audio::Handle channel, Audio::FxType type, int priority) = 0;
    virtual bool RemoveFX(Audio::Handle channel, Audio::Handle fx) = 0;
    virtual bool SetParameters(Audio::Handle fx, const Audio::PeakEqParams &params) = 0;
    virtual bool SetParameters(Audio::Handle fx, const Audio::VolumeFxParams &params) = 0;
    virtual bool SetParameters(Audio::Handle fx, const Audio::EchoParams &params) = 0;
    virtual bool SetParameters(Audio::Handle fx, const Audio::FlangerParams &params) = 0;
    virtual bool SetParameters(Audio::Handle fx, const Audio::ReverbParams &params) = 0;
    virtual bool GetParameters(Audio::Handle fx, Audio::VolumeFxParams *params) = 0;
    virtual bool SetPan(Audio::Handle channel, float pan) = 0;
};

// The real audio engine.
class AudioFxEngine final : public FxEngine {
public:
    Audio::Handle SetFX(Audio::Handle channel, Audio::FxType type, int priority) override {
        return Audio::ChannelSetFX(channel, type, priority);
    }
    bool RemoveFX(Audio::Handle channel, Audio::Handle fx) override {
        return Audio::ChannelRemoveFX(channel, fx);
    }
    bool SetParameters(Audio::Handle fx, const Audio::PeakEqParams &p) override {
        return Audio::FXSetParameters(fx, p);
    }
    bool SetParameters(Audio::Handle fx, const Audio::VolumeFxParams &p) override {
        return Audio::FXSetParameters(fx, p);
    }
    bool SetParameters(Audio::Handle fx, const Audio::EchoParams &p) override {
        return Audio::FXSetParameters(fx, p);
    }
    bool SetParameters(Audio::Handle fx, const Audio::FlangerParams &p) override {
        return Audio::FXSetParameters(fx, p);
    }
    bool SetParameters(Audio::Handle fx, const Audio::ReverbParams &p) override {
        return Audio::FXSetParameters(fx, p);
    }
    bool GetParameters(Audio::Handle fx, Audio::VolumeFxParams *p) override {
        return Audio::FXGetParameters(fx, p);
    }
    bool SetPan(Audio::Handle channel, float pan) override {
        return Audio::ChannelSetAttribute(channel, Audio::Attribute::Pan, pan);
    }
};

// The engine the windows use; tests may point it at a recorder (nullptr restores the real one).
FxEngine &TheFxEngine();
void SetFxEngine(FxEngine *engine);

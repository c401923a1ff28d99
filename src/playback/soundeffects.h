// soundeffects.h — adding the echo, reverb and flanger effects to a channel from the
// effect globals (core/settings.h), as the effect windows and the effect chain need it.
#pragma once
#include "audio/engine.h"
#include "playback/fxengine.h"

// The effect last added to a channel, per kind; 0 when none.
extern Audio::Handle EchoFX, FlangerFX, ReverbFX;

// The engine's parameter records for the current knob values.
Audio::EchoParams EchoParameters();
Audio::FlangerParams FlangerParameters();
Audio::ReverbParams ReverbParameters();

// Each adds its effect (priority 1) to `channel` and writes its parameters, only while the
// effect is switched on; false when it is off or the engine refused.
bool AddEchoFX(FxEngine &engine, Audio::Handle channel);
bool AddReverbFX(FxEngine &engine, Audio::Handle channel);
bool AddFlangerFX(FxEngine &engine, Audio::Handle channel);

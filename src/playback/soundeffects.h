// soundeffects.h — adding the echo, reverb and flanger effects to a channel from the
// effect settings (core/settings.h), as the effect windows and the effect chain need it.
#pragma once
#include "audio/engine.h"
#include "playback/fxengine.h"

class PlaybackState;

// The engine's parameter records for the current knob values.
Audio::EchoParams EchoParameters();
Audio::FlangerParams FlangerParameters();
Audio::ReverbParams ReverbParameters();

// Each adds its effect (priority 1) to `channel` and writes its parameters, only while the
// effect is switched on, and keeps the effect's handle in `state` (EchoFX, ReverbFX,
// FlangerFX); false when it is off or the engine refused.
bool AddEchoFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel);
bool AddReverbFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel);
bool AddFlangerFX(FxEngine &engine, PlaybackState &state, Audio::Handle channel);

// effectknobs.h — the echo, flanger and reverb windows' family: per effect its two knobs
// (step, bounds, value-ring table), and the turn and value steps the windows take.
#pragma once
#include "audio/engine.h"

#include <array>
#include <cstdint>

class FxEngine;
class PlaybackState;

constexpr int kKnobTurns = 12;  // frames of the turning knob
constexpr int kValueFrames = 18; // frames of the value ring, 0 empty

struct KnobSpec {
    const char *Caption;   // "LEVEL", "DELAY", ...
    const char *ValueName; // the value label's name
    int32_t *Value;        // the effect's setting (core/settings.h)
    int Step, Min, Max;
    // Frame f shows while the value is below Bounds[f] (and not below the ones before).
    std::array<int, kValueFrames> Bounds;
};

struct EffectSpec {
    const char *Caption; // the window's caption, also the item of the "FX" menu
    Audio::FxType Type;
    bool *On;
    Audio::Handle PlaybackState::*Fx; // the effect last added to a channel
    std::array<KnobSpec, 2> Knobs;
    std::array<const char *, 2> Explanations;
    // Adds the effect to a channel (only while it is on), and writes the full parameter
    // record of the current values to an added effect.
    bool (*Add)(FxEngine &, PlaybackState &, Audio::Handle channel);
    bool (*Write)(FxEngine &, Audio::Handle fx);
};

const EffectSpec &EchoEffect();
const EffectSpec &FlangerEffect();
const EffectSpec &ReverbEffect();

// The index of the first bound greater than the value; the last frame when none is.
int ValueFrame(const KnobSpec &knob, int value);
// One turn of the knob's picture: "<" goes back (0 wraps to 11), ">" forward.
int TurnKnob(int turn, bool forward);
// One step of the value, kept inside the knob's bounds.
int StepValue(const KnobSpec &knob, int value, bool forward);

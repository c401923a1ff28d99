/*
 * Describes the echo, flanger and reverb effects as data, so that code written for one EffectSpec
 * can serve all three. Each spec points at the two settings its knobs change and carries the
 * functions that add the effect and rewrite its parameters. StepValue gives a knob's next value
 * and ValueFrame the ring frame for it, while TurnKnob moves only the knob's picture.
 */
#include "playback/effectknobs.h"

#include "core/settings.h"
#include "playback/fxengine.h"
#include "playback/playbackstate.h"
#include "playback/soundeffects.h"

#include <algorithm>

namespace {
// Level and wet/dry: the value plus 10, divided by 12, at most 17.
constexpr std::array<int, kValueFrames> kLevelBounds = {2,   14,  26,  38,  50,  62,  74,  86,  98,
                                                        110, 122, 134, 146, 158, 170, 182, 194, 201};
// The first bound is one above the minimum, so 1200 alone shows the empty ring and 1400 already
// shows frame 1. The last is one above the maximum, so 30000 still finds frame 17.
constexpr std::array<int, kValueFrames> kEchoDelayBounds = {1201,  3000,  4800,  6600,  8400,  10200,
                                                            12000, 13800, 15600, 17400, 19200, 21000,
                                                            22800, 24600, 26200, 27000, 28800, 30001};
constexpr std::array<int, kValueFrames> kFlangerSpeedBounds = {50,  100, 150, 200, 250, 300, 350, 400, 450,
                                                               500, 550, 600, 650, 700, 750, 800, 850, 901};
constexpr std::array<int, kValueFrames> kReverbLevelBounds = {2,  7,  13, 19, 25, 31, 37, 43, 49,
                                                              55, 61, 67, 73, 79, 85, 91, 96, 101};
constexpr std::array<int, kValueFrames> kReverbDelayBounds = {1201, 1600, 2200, 2800, 3400, 4000,
                                                              4600, 5200, 5800, 6400, 7000, 7600,
                                                              8000, 8400, 8800, 9200, 9600, 10001};

bool WriteEcho(FxEngine &engine, Audio::Handle fx) {
    return engine.SetParameters(fx, EchoParameters());
}
bool WriteFlanger(FxEngine &engine, Audio::Handle fx) {
    return engine.SetParameters(fx, FlangerParameters());
}
bool WriteReverb(FxEngine &engine, Audio::Handle fx) {
    return engine.SetParameters(fx, ReverbParameters());
}
} // namespace

// Built on the first call and kept until the program ends. Fx names a member rather than a handle,
// so it reaches the prepared deck's effect while PlaybackState has the handles swapped.
const EffectSpec &EchoEffect() {
    static const EffectSpec spec{
        "FX Echo",
        Audio::FxType::Echo,
        &EchoOn,
        &PlaybackState::EchoFX,
        {{{"LEVEL", "LabelLevel", &EchoLevel, 1, 0, 200, kLevelBounds},
          {"DELAY", "LabelDelay", &EchoDelay, 200, 1200, 30000, kEchoDelayBounds}}},
        {"The volume of the echo. 100 is the same as the source.", "The delay of the echo in ms."},
        &AddEchoFX,
        &WriteEcho};
    return spec;
}

const EffectSpec &FlangerEffect() {
    static const EffectSpec spec{
        "FX Flanger",
        Audio::FxType::Flanger,
        &FlangerOn,
        &PlaybackState::FlangerFX,
        {{{"WET 2 DRY", "LabelWet", &FlangerWet, 1, 0, 200, kLevelBounds},
          {"SPEED", "LabelSpeed", &FlangerSpeed, 20, 0, 900, kFlangerSpeedBounds}}},
        {"Mix a varying delayed signal with the original to produce a series of notches in the frequency "
         "response.",
         ""},
        &AddFlangerFX,
        &WriteFlanger};
    return spec;
}

const EffectSpec &ReverbEffect() {
    static const EffectSpec spec{
        "FX Reverb",
        Audio::FxType::Reverb,
        &ReverbOn,
        &PlaybackState::ReverbFX,
        {{{"LEVEL", "LabelLevel", &ReverbLevel, 1, 0, 100, kReverbLevelBounds},
          {"DELAY", "LabelDelay", &ReverbDelay, 100, 1200, 10000, kReverbDelayBounds}}},
        {"The volume of the reverb. 100 is the same as the source.", "The delay of the reverb in ms."},
        &AddReverbFX,
        &WriteReverb};
    return spec;
}

// The bounds must rise for the first hit to be the right frame. An echo level of 100 passes the
// bounds up to 98 and stops at 110, frame 9.
int ValueFrame(const KnobSpec &knob, int value) {
    for (int frame = 0; frame < kValueFrames; ++frame)
        if (knob.Bounds[size_t(frame)] > value)
            return frame;
    return kValueFrames - 1;
}

// In C++ the remainder keeps the sign, so back from 0 gives -1; adding kKnobTurns makes it 11.
int TurnKnob(int turn, bool forward) {
    return ((turn + (forward ? 1 : -1)) % kKnobTurns + kKnobTurns) % kKnobTurns;
}

// A step past a bound lands on it: an echo delay of 29900 plus 200 becomes 30000.
int StepValue(const KnobSpec &knob, int value, bool forward) {
    return std::clamp(value + (forward ? knob.Step : -knob.Step), knob.Min, knob.Max);
}

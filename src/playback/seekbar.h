// seekbar.h — the position bar's arithmetic (a wheel step on its value, the byte place a
// value stands for) and the engine calls a seek makes.
#pragma once
#include "audio/engine.h"

#include <cstdint>
#include <functional>

// The bar as the window shows it: its value, its step and its maximum (the range starts at 0).
struct SeekBarValue {
    int Value = 0;
    int Step = 1;
    int Maximum = 0;
};

// A negative wheel delta moves the bar back by its step, a positive one forward, 0 leaves it;
// the value stays inside 0..Maximum. A step below 1 counts as 1, so the wheel always moves.
int WheelStepValue(const SeekBarValue &bar, int delta);

// The byte place `value` stands for on a bar of `maximum` over `length` bytes, rounded; 0 for
// an empty bar or length. A value past the bar counts as its end.
int64_t SeekBarBytes(int value, int maximum, int64_t length);

// The engine calls of a seek. They are the engine's own; a test puts recorders in their place.
struct SeekEngine {
    std::function<bool(Audio::Handle)> Stop;
    std::function<bool(Audio::Handle, bool restart)> Play;
    std::function<bool(Audio::Handle, int64_t position, uint32_t mode)> SetPosition;
    std::function<int64_t(Audio::Handle)> Length;
};
SeekEngine EngineSeeks();

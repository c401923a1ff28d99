/*
 * Holds the process-wide pointer that decides which engine gets the effect calls.
 */
#include "playback/fxengine.h"

namespace {
AudioFxEngine realEngine;
FxEngine *current = &realEngine;
} // namespace

FxEngine &TheFxEngine() {
    return *current;
}

void SetFxEngine(FxEngine *engine) {
    current = engine ? engine : &realEngine;
}

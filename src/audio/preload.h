// preload.h — starting a stream with sound: its first frames decoded ahead before it
// plays, and (for tests) the workers' decoding ahead on the null output's manual clock.
#pragma once
#include "audio/engine.h"

namespace Audio {

// Lets a stopped `channel` decode its first frames ahead, waiting up to `timeoutMs` for
// them, so that the ChannelPlay that follows starts with sound; false when they are not
// there in time (it still decodes ahead).
bool ChannelPreload(Handle channel, uint32_t timeoutMs);

// On the manual clock, streams decode ahead on their workers as on a real device, rather
// than in the mixer's call: for tests of what the workers have ready when a stream starts.
bool SetNullDecodeAhead(bool on);

// The null output opened after this holds `milliseconds` ahead on the manual clock, as a
// sound server does, and takes back what it holds after a control (0: none, the default).
bool SetNullServerBuffer(uint32_t milliseconds);

} // namespace Audio

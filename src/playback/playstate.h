// playstate.h — the kinds of what plays (PlaybackState::Stream) and the heartbeat's interval.
#pragma once
#include <cstdint>

// 0 nothing has played since start-up; 1 library song on deck A (also after stop), 2 deck B, 4 reverse, 5 CD
// track, 6 single file, 10 radio, 11 podcast, 12 archive track.
enum StreamKind : uint8_t {
    kStreamDeckA = 1,
    kStreamDeckB = 2,
    kStreamReverse = 4,
    kStreamCD = 5,
    kStreamFile = 6,
    kStreamRadio = 10,
    kStreamPodcast = 11,
    kStreamArchive = 12,
};

// The heartbeat's interval for the stored TimerResponse: a value of 0 (never set, or
// damaged) takes the 80 ms default rather than a timer that spins.
int HeartbeatIntervalMs(int timerResponse);

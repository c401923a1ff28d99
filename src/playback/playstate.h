// playstate.h — what plays: the play state byte and the channel handles of the decks.
#pragma once
#include "audio/engine.h"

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
extern uint8_t Stream;
extern Audio::Handle ChannelA, ChannelB, ChannelReverse, ChannelCD, ChannelURL, ChannelVU;
extern bool IsPlaying;
extern bool Paused;        // all output paused
extern int64_t SongLength; // bytes of the started channel (64-bit: long mixes overflow 32 bits)
extern double SongSeconds;
extern int64_t SongPosition;               // bytes of the watched channel at the last heartbeat
extern int32_t ElapsedSeconds;             // SongPosition in whole seconds
extern uint32_t VuLevelLeft, VuLevelRight; // 0..32768, 65535 on a level error

// The heartbeat's interval for the stored TimerResponse: a value of 0 (never set, or
// damaged) takes the 80 ms default rather than a timer that spins.
int HeartbeatIntervalMs(int timerResponse);

// The channel that the close fades out for a play state; 0 for streams that get no fade.
// The channel that plays in a state (0 for the unused states).
Audio::Handle ChannelOfStream(uint8_t stream);
Audio::Handle ChannelToFadeAtClose(uint8_t stream);

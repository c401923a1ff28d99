// playstate.h — what plays: the play state byte and the channel handles of the decks.
#pragma once
#include "audio/engine.h"

#include <cstdint>

// 1 library song on deck A (also after stop), 2 deck B, 4 reverse, 5 CD track,
// 6 single file, 10 radio, 11 podcast, 12 archive track.
enum StreamKind : uint8_t {
    kStreamDeckA = 1, kStreamDeckB = 2, kStreamReverse = 4, kStreamCD = 5, kStreamFile = 6,
    kStreamRadio = 10, kStreamPodcast = 11, kStreamArchive = 12,
};
extern uint8_t Stream;
extern Audio::Handle ChannelA, ChannelB, ChannelReverse, ChannelCD, ChannelURL, ChannelVU;
extern bool IsPlaying;
extern double SongSeconds;

// The channel that the close fades out for a play state; 0 for streams that get no fade.
Audio::Handle ChannelToFadeAtClose(uint8_t stream);

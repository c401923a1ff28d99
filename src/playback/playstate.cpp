#include "playback/playstate.h"

uint8_t Stream = kStreamDeckA;
Audio::Handle ChannelA = 0, ChannelB = 0, ChannelReverse = 0, ChannelCD = 0, ChannelURL = 0, ChannelVU = 0;
bool IsPlaying = false;
double SongSeconds = 0;

Audio::Handle ChannelToFadeAtClose(uint8_t stream)
{
    switch (stream) {
    case kStreamDeckA:
    case kStreamFile:
        return ChannelA;
    case kStreamDeckB:
        return ChannelB;
    case kStreamReverse:
        return ChannelReverse;
    case kStreamCD:
        return ChannelCD;
    default:
        return 0; // radio, podcast and archive streams end without a fade
    }
}

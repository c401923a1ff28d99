#include "playback/playstate.h"

uint8_t Stream = 0; // the first song after start-up plays on deck A
Audio::Handle ChannelA = 0, ChannelB = 0, ChannelReverse = 0, ChannelCD = 0, ChannelURL = 0, ChannelVU = 0;
bool IsPlaying = false;
bool Paused = false;
int64_t SongLength = 0;
double SongSeconds = 0;
int64_t SongPosition = 0;
int32_t ElapsedSeconds = 0;
uint32_t VuLevelLeft = 0, VuLevelRight = 0;

Audio::Handle ChannelOfStream(uint8_t stream) {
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
    case kStreamRadio:
    case kStreamPodcast:
    case kStreamArchive:
        return ChannelURL;
    default:
        return 0;
    }
}

Audio::Handle ChannelToFadeAtClose(uint8_t stream) {
    // Radio, podcast and archive streams end without a fade.
    return stream == kStreamRadio || stream == kStreamPodcast || stream == kStreamArchive
               ? 0
               : ChannelOfStream(stream);
}

int HeartbeatIntervalMs(int timerResponse) {
    return timerResponse > 0 ? timerResponse : 80;
}

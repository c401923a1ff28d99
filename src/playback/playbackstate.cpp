#include "playback/playbackstate.h"

PlaybackState::PlaybackState(QObject *parent) : QObject(parent) {}

Audio::Handle PlaybackState::ChannelOfStream(uint8_t stream) const {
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

Audio::Handle PlaybackState::ChannelToFadeAtClose(uint8_t stream) const {
    // Radio, podcast and archive streams end without a fade.
    return stream == kStreamRadio || stream == kStreamPodcast || stream == kStreamArchive
               ? 0
               : ChannelOfStream(stream);
}

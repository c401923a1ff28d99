/*
 * Maps play states to their channels and applies control changes to the playing deck and a
 * prepared one. ForEachDeck exchanges the effect handles around its second call, so a callback
 * reads the same members for either deck.
 */
#include "playback/playbackstate.h"

#include <utility>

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

// Its own inverse: a second call puts both sets back. Each handle a callback may use has to be
// exchanged here, or it would steer the other deck's effect.
void PlaybackState::SwapPreparedEffects() {
    std::swap(EchoFX, PreparedEffects.EchoFX);
    std::swap(FlangerFX, PreparedEffects.FlangerFX);
    std::swap(ReverbFX, PreparedEffects.ReverbFX);
    std::swap(PreampFX, PreparedEffects.PreampFX);
    std::swap(EQFX, PreparedEffects.EQFX);
    std::swap(EQChannel, PreparedEffects.EQChannel);
}

void PlaybackState::ForEachDeck(const std::function<void(Audio::Handle channel)> &change) {
    change(PlayingChannel());
    if (PreparedChannel == 0)
        return;
    SwapPreparedEffects();
    OnPreparedDeck = true;
    change(PreparedChannel);
    OnPreparedDeck = false;
    // Swapping back also files any handles the callback replaced or zeroed under PreparedEffects.
    SwapPreparedEffects();
}

#include "moc_playbackstate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

// playbackstate.h — what plays: the play state, the decks and the levels, owned by the frame.
#pragma once
#include "audio/engine.h"
#include "playback/playstate.h"

#include <QObject>
#include <cstdint>
#include <functional>

class PlaybackState : public QObject {
    Q_OBJECT
public:
    explicit PlaybackState(QObject *parent = nullptr);

    uint8_t Stream = 0; // StreamKind; the first song after start-up plays on deck A
    Audio::Handle ChannelA = 0, ChannelB = 0, ChannelReverse = 0, ChannelCD = 0, ChannelURL = 0, ChannelVU = 0;
    bool IsPlaying = false;
    bool Paused = false;        // all output paused
    int64_t SongLength = 0;     // bytes of the started channel (64-bit: long mixes overflow 32 bits)
    double SongSeconds = 0;
    int64_t SongPosition = 0;   // bytes of the watched channel at the last heartbeat
    // Bytes one step of the position bar moves for a podcast episode or an archive track
    // (a hundredth of the file's length); songs step a hundredth of SongLength.
    int64_t WebStreamStep = 0;
    int32_t ElapsedSeconds = 0; // SongPosition in whole seconds
    uint32_t VuLevelLeft = 0, VuLevelRight = 0; // 0..32768, 65535 on a level error

    // The effects last added to a channel, per kind; 0 when none. The pre-amp and the
    // equalizer name the effects on the newest channel only, so a control moved during a
    // crossfade changes only the song that is coming in.
    Audio::Handle EchoFX = 0, FlangerFX = 0, ReverbFX = 0, PreampFX = 0, EQFX = 0;
    Audio::Handle EQChannel = 0; // the channel PreampFX and EQFX were added to

    // The song opened before the end of the playing one, on a deck of its own, and the
    // effects it was given: its own until the hand-over, when they become the ones above.
    Audio::Handle PreparedChannel = 0;
    int PreparedSong = -1;
    bool OnPreparedDeck = false; // ForEachDeck is at the prepared deck
    struct DeckEffects {
        Audio::Handle EchoFX = 0, FlangerFX = 0, ReverbFX = 0, PreampFX = 0, EQFX = 0, EQChannel = 0;
    };
    DeckEffects PreparedEffects;
    // Exchanges the effect handles above with the prepared deck's.
    void SwapPreparedEffects();
    // A change of the controls: `change` runs for the playing channel with its effect
    // handles above, then, when a song is prepared, for its deck with that deck's handles
    // in their place, so both play with what the window shows.
    void ForEachDeck(const std::function<void(Audio::Handle channel)> &change);

    // The channel that plays in a state (0 for the unused states).
    Audio::Handle ChannelOfStream(uint8_t stream) const;
    // The channel that the close fades out for a play state; 0 for streams that get no fade.
    Audio::Handle ChannelToFadeAtClose(uint8_t stream) const;
    // The channel the controls act on, by the play state.
    Audio::Handle PlayingChannel() const { return ChannelOfStream(Stream); }

signals:
    // A song started playing: its song number, -1 for a file from outside the library.
    void SongStarted(int song);
    void PlaybackStopped();
    // A CD track started playing: its track number.
    void CDTrackStarted(int track);
    // One tick of the heartbeat, after the player's own work of the tick.
    void HeartbeatTicked();
};

// playbackstate.h — what plays: the play state, the decks and the levels, owned by the frame.
#pragma once
#include <QObject>

class PlaybackState : public QObject {
    Q_OBJECT
public:
    explicit PlaybackState(QObject *parent = nullptr);

signals:
    // A song started playing: its song number, -1 for a file from outside the library.
    void SongStarted(int song);
    void PlaybackStopped();
    // One tick of the heartbeat, after the player's own work of the tick.
    void HeartbeatTicked();
};

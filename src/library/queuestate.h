// queuestate.h — the play queue and the playing row, owned by the frame and handed to its users.
#pragma once
#include "library/playlistfile.h"
#include "library/queueorder.h"

#include <QObject>
#include <QString>

class QueueState : public QObject {
    Q_OBJECT
public:
    explicit QueueState(QObject *parent = nullptr);

    TPlayQueue PlayQueue;
    int QueueCount = 0;
    int songplaying = 0;    // song number of the playing song
    int songrowplaying = 1; // queue row of the playing song
    bool PlayFromFirstRow = false;
    // The playlist the song grid shows, as opened: its lines and each row's line.
    TOpenedPlaylist OpenedPlaylist;
    // Name of the own playlist the song grid shows; empty while it shows anything else.
    QString ActivePlaylistName, OpenedPlaylistName;

signals:
    // Rows were added, removed, moved or reordered.
    void QueueChanged();
};

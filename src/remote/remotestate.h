// remotestate.h — remote-control state shared with the rest, owned by the frame.
#pragma once
#include <QObject>
#include <functional>

class RemoteState : public QObject {
    Q_OBJECT
public:
    explicit RemoteState(QObject *parent = nullptr);

    // Set once a remote client connected; from then on every song start is pushed to it.
    bool ClientConnected = false;

    // Sends the now-playing and status lines to the remote client, when one ever connected.
    void PushNowPlaying();
    // The remote control installs what PushNowPlaying does (nullptr removes it).
    void SetNowPlayingPusher(std::function<void()> pusher);

private:
    std::function<void()> Pusher;
};

#include "remotestate.h"

RemoteState::RemoteState(QObject *parent) : QObject(parent) {}

void RemoteState::SetNowPlayingPusher(std::function<void()> pusher) {
    Pusher = std::move(pusher);
}

void RemoteState::PushNowPlaying() {
    if (ClientConnected && Pusher)
        Pusher();
}

#include "remotestate.h"

RemoteState::RemoteState(QObject *parent) : QObject(parent) {}

void RemoteState::SetNowPlayingPusher(std::function<void()> pusher) {
    Pusher = std::move(pusher);
}

void RemoteState::PushNowPlaying() {
    if (ClientConnected && Pusher)
        Pusher();
}

#include "moc_remotestate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

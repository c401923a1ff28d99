#include "remotestate.h"

bool ClientConnected = false;

namespace {
std::function<void()> &Pusher() {
    static std::function<void()> pusher;
    return pusher;
}
} // namespace

void SetNowPlayingPusher(std::function<void()> pusher) {
    Pusher() = std::move(pusher);
}

void PushNowPlaying() {
    if (ClientConnected && Pusher())
        Pusher()();
}

// remotestate.h — remote-control state shared with the rest.
#pragma once
#include <functional>

extern bool ClientConnected;

// Sends the now-playing and status lines to the remote client, when one ever connected.
// The play routine calls it after a library song has started.
void PushNowPlaying();
// The remote control installs what PushNowPlaying does (nullptr removes it).
void SetNowPlayingPusher(std::function<void()> pusher);

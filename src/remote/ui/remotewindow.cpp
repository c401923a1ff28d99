#include "remote/ui/remotewindow.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "playback/playbackstate.h"
#include "remote/remotestate.h"

RemoteWindow::RemoteWindow(RemoteState &remote, PlaybackState &playback, const RemoteSnapshot &snapshot,
                           RemoteActions &actions, QObject *parent)
    : QObject(parent), Clients(this),
      Dispatcher(
          snapshot, actions, [this](const RemoteReply &reply) { Clients.SendToClient(reply, true); }, this),
      Remote(remote), Snapshot(snapshot) {
    Clients.OnReceived = [this](const QByteArray &text) { Dispatcher.TCPReceived(text); };
    Clients.OnAccepted = [this] { ClientAccepted(); };
    Remote.SetNowPlayingPusher([this] { Clients.SendToClient(BuildPlayPush(Snapshot), false); });
    connect(&playback, &PlaybackState::SongStarted, this, &RemoteWindow::SongStarted);
}

RemoteWindow::~RemoteWindow() {
    StopListener();
    Remote.SetNowPlayingPusher(nullptr);
}

void RemoteWindow::ClientAccepted() {
    DebugLog("Incoming Connected");
    Remote.ClientConnected = true;
}

void RemoteWindow::SongStarted(int song) {
    // Only library songs are pushed: the remote lists and plays songs by their number.
    if (song >= 0)
        Remote.PushNowPlaying();
}

void RemoteWindow::StartListener() {
    // A second listener could not bind while the first runs; the first goes.
    StopListener();
    ListenDaemon = Named("ListenDaemon", new TTCPListenDaemon(Clients, this));
    if (!ListenDaemon->Listen(ListenAddress, ListenPort))
        DebugLog("Remote control: could not listen on port " + QString::number(ListenPort));
}

void RemoteWindow::StopListener() {
    delete ListenDaemon;
    ListenDaemon = nullptr;
}

bool RemoteWindow::ListenerRunning() const {
    return ListenDaemon != nullptr;
}

quint16 RemoteWindow::ListenerPort() const {
    return ListenDaemon ? ListenDaemon->serverPort() : 0;
}

#include "moc_remotewindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

// remotewindow.h — the main window's remote control: the listener switch, the connections
// (they outlive a listener), the pending command and the now-playing push. What replies
// read and what commands do come in as ports that the frame fills.
#pragma once
#include "remote/remoteclients.h"
#include "remote/remotedispatcher.h"
#include "remote/tcplistendaemon.h"

#include <QHostAddress>
#include <QObject>

class PlaybackState;
class RemoteState;

class RemoteWindow : public QObject {
    Q_OBJECT
public:
    RemoteWindow(RemoteState &remote, PlaybackState &playback, const RemoteSnapshot &snapshot,
                 RemoteActions &actions, QObject *parent = nullptr);
    ~RemoteWindow() override;

    void StartListener();
    void StopListener();
    bool ListenerRunning() const;
    // The port the running listener bound (0 when none runs).
    quint16 ListenerPort() const;

    // The product listens on every IPv4 interface, port 50200 (once the user switched it
    // on), and on no IPv6 one; tests bind loopback.
    QHostAddress ListenAddress = QHostAddress::AnyIPv4;
    quint16 ListenPort = TTCPListenDaemon::kPort;

    TTCPListenDaemon *ListenDaemon = nullptr;
    // The time-outs and the quiet gap live here; they apply to connections accepted later.
    RemoteClients Clients;
    RemoteDispatcher Dispatcher;

private:
    void ClientAccepted();
    void SongStarted(int song);

    RemoteState &Remote;
    const RemoteSnapshot &Snapshot;
};

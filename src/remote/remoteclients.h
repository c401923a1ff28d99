// remoteclients.h — the accepted remote-control connections, each on its own thread, and
// the one that replies go to (the last accepted). Lives on the main thread.
#pragma once
#include "remoteprotocol.h"

#include <QObject>
#include <functional>
#include <vector>

class QThread;
class RemoteConnection;

class RemoteClients : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 16;
    static constexpr int kIdleTimeoutMs = 60000;

    explicit RemoteClients(QObject *parent = nullptr);
    ~RemoteClients() override;

    // Takes an accepted socket; beyond the connection bound it is closed at once.
    void TCPAccepted(qintptr descriptor);
    // Sends to the last accepted connection; quietly nothing when it has gone.
    void SendToClient(const RemoteReply &reply, bool isQuery);

    int ConnectionCount() const { return static_cast<int>(Connections.size()); }
    // Every received text, on the main thread.
    std::function<void(const QByteArray &text)> OnReceived;
    // Called on every accepted connection (after it became the reply connection).
    std::function<void()> OnAccepted;
    int IdleTimeoutMs = kIdleTimeoutMs;

private:
    struct Entry {
        QThread *Thread;
        RemoteConnection *Connection;
    };
    void Remove(RemoteConnection *connection);
    std::vector<Entry> Connections;
    RemoteConnection *ClientSocket = nullptr; // the reply connection, or none
};

// remoteclients.h — the accepted remote-control connections, each on its own thread, and
// the one that replies go to (the last accepted). Lives on the main thread.
#pragma once
#include "remoteprotocol.h"

#include "remoteconnection.h"

#include <QObject>
#include <functional>
#include <vector>

class QThread;

class RemoteClients : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 16;
    static constexpr int kIdleTimeoutMs = 60000;

    explicit RemoteClients(QObject *parent = nullptr);
    ~RemoteClients() override;

    // Takes an accepted socket. At the connection bound the connection that has been
    // silent longest makes room, so silent peers cannot lock everybody out.
    void TCPAccepted(qintptr descriptor);
    // Sends to the last accepted connection; quietly nothing when it has gone.
    void SendToClient(const RemoteReply &reply, bool isQuery);

    int ConnectionCount() const { return static_cast<int>(Connections.size()); }
    // Every received text, on the main thread.
    std::function<void(const QByteArray &text)> OnReceived;
    // Called on every accepted connection (after it became the reply connection).
    std::function<void()> OnAccepted;
    int IdleTimeoutMs = kIdleTimeoutMs;
    int QuietGapMs = RemoteConnection::kQuietGapMs; // ends an over-long message

private:
    struct Entry {
        QThread *Thread;
        RemoteConnection *Connection;
        unsigned long long LastHeard; // order of the accept or the last receive
    };
    void Remove(RemoteConnection *connection);
    void CloseSilentLongest();
    std::vector<Entry> Connections;
    RemoteConnection *ClientSocket = nullptr; // the reply connection, or none
    unsigned long long HeardClock = 0;
};

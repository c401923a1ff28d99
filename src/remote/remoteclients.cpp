#include "remoteclients.h"

#include "remoteconnection.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A peer that hung up before it was accepted (one of a burst of connects and closes, or
// one whose connect the system completed late) has nothing to say and can hear nothing.
// Taken on, it would hold a place among the connections and become the reply connection,
// so that the answer to the client who asks goes nowhere.
bool PeerHasHungUp(qintptr descriptor) {
    char byte = 0;
    const ssize_t got = ::recv(static_cast<int>(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}
} // namespace

RemoteClients::RemoteClients(QObject *parent) : QObject(parent) {}

RemoteClients::~RemoteClients() {
    for (const Entry &entry : Connections) {
        entry.Thread->quit();
        entry.Thread->wait();
        delete entry.Thread;
    }
}

void RemoteClients::TCPAccepted(qintptr descriptor) {
    if (PeerHasHungUp(descriptor)) {
        ::close(static_cast<int>(descriptor));
        return;
    }
    if (ConnectionCount() >= kMaxConnections)
        CloseSilentLongest();
    auto *thread = new QThread;
    thread->setStackSize(4 * 1024 * 1024);
    auto *connection = new RemoteConnection(descriptor, IdleTimeoutMs, QuietGapMs);
    connection->moveToThread(thread);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(connection, &RemoteConnection::Received, this, [this, connection](const QByteArray &text) {
        for (Entry &entry : Connections)
            if (entry.Connection == connection)
                entry.LastHeard = ++HeardClock;
        if (OnReceived)
            OnReceived(text);
    });
    connect(connection, &RemoteConnection::Closed, this, [this, connection] { Remove(connection); });
    Connections.push_back({thread, connection, ++HeardClock});
    thread->start();
    QMetaObject::invokeMethod(
        connection, [connection] { connection->Start(); }, Qt::QueuedConnection);
    // The earlier connection keeps running until its own time-out; only replies move.
    ClientSocket = connection;
    if (OnAccepted)
        OnAccepted();
}

void RemoteClients::SendToClient(const RemoteReply &reply, bool isQuery) {
    RemoteConnection *connection = ClientSocket;
    if (!connection)
        return;
    QMetaObject::invokeMethod(
        connection, [connection, reply, isQuery] { connection->Send(reply, isQuery); }, Qt::QueuedConnection);
}

void RemoteClients::CloseSilentLongest() {
    auto it = std::min_element(Connections.begin(), Connections.end(),
                               [](const Entry &a, const Entry &b) { return a.LastHeard < b.LastHeard; });
    if (it == Connections.end())
        return;
    RemoteConnection *connection = it->Connection;
    QThread *thread = it->Thread;
    if (ClientSocket == connection)
        ClientSocket = nullptr;
    Connections.erase(it);
    // Out of the list at once, so the new connection has its place; the connection closes
    // on its own thread, which then ends.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QMetaObject::invokeMethod(
        connection,
        [connection, thread] {
            connection->Close();
            thread->quit();
        },
        Qt::QueuedConnection);
}

void RemoteClients::Remove(RemoteConnection *connection) {
    auto it = std::find_if(Connections.begin(), Connections.end(),
                           [connection](const Entry &entry) { return entry.Connection == connection; });
    if (it == Connections.end())
        return;
    QThread *thread = it->Thread;
    Connections.erase(it);
    // The reply connection went: replies go to the newest one still open, so a client is
    // not left unanswered because a peer accepted after it has hung up.
    if (ClientSocket == connection)
        ClientSocket = Connections.empty() ? nullptr : Connections.back().Connection;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

#include "moc_remoteclients.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

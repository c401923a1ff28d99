#include "remoteclients.h"

#include "remoteconnection.h"

#include <QThread>
#include <algorithm>

RemoteClients::RemoteClients(QObject *parent) : QObject(parent) {}

RemoteClients::~RemoteClients() {
    for (const Entry &entry : Connections) {
        entry.Thread->quit();
        entry.Thread->wait();
        delete entry.Thread;
    }
}

void RemoteClients::TCPAccepted(qintptr descriptor) {
    if (ConnectionCount() >= kMaxConnections)
        CloseSilentLongest();
    auto *thread = new QThread;
    thread->setStackSize(4 * 1024 * 1024);
    auto *connection = new RemoteConnection(descriptor, IdleTimeoutMs, FirstCommandTimeoutMs, QuietGapMs);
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
    if (ClientSocket == connection)
        ClientSocket = nullptr;
    QThread *thread = it->Thread;
    Connections.erase(it);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

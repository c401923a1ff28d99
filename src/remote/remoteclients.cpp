#include "remoteclients.h"

#include "remoteconnection.h"

#include <QTcpSocket>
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
    if (ConnectionCount() >= kMaxConnections) {
        QTcpSocket refused;
        if (refused.setSocketDescriptor(descriptor))
            refused.abort();
        return;
    }
    auto *thread = new QThread;
    thread->setStackSize(4 * 1024 * 1024);
    auto *connection = new RemoteConnection(descriptor, IdleTimeoutMs);
    connection->moveToThread(thread);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(connection, &RemoteConnection::Received, this, [this](const QByteArray &text) {
        if (OnReceived)
            OnReceived(text);
    });
    connect(connection, &RemoteConnection::Closed, this, [this, connection] { Remove(connection); });
    Connections.push_back({thread, connection});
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

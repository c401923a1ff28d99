#include "remoteconnection.h"

RemoteConnection::RemoteConnection(qintptr descriptor, int idleTimeoutMs)
    : Descriptor(descriptor), IdleTimeoutMs(idleTimeoutMs) {}

void RemoteConnection::Start() {
    Socket = new QTcpSocket(this);
    IdleTimer = new QTimer(this);
    PaceTimer = new QTimer(this);
    PaceTimer->setSingleShot(true);
    IdleTimer->setSingleShot(true);
    if (!Socket->setSocketDescriptor(Descriptor)) {
        Close();
        return;
    }
    // Each line leaves as a segment of its own, as the pauses between them intend.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bounds what one receive can deliver; anything longer is no command anyway.
    Socket->setReadBufferSize(kMaxRemoteCommandBytes + 1);
    connect(Socket, &QTcpSocket::readyRead, this, &RemoteConnection::ReadAvailable);
    connect(Socket, &QTcpSocket::disconnected, this, &RemoteConnection::Close);
    connect(Socket, &QTcpSocket::errorOccurred, this, &RemoteConnection::Close);
    connect(IdleTimer, &QTimer::timeout, this, &RemoteConnection::Close);
    connect(PaceTimer, &QTimer::timeout, this, &RemoteConnection::SendNext);
    IdleTimer->start(IdleTimeoutMs);
    if (Socket->bytesAvailable() > 0)
        ReadAvailable();
}

void RemoteConnection::ReadAvailable() {
    if (IsClosed)
        return;
    IdleTimer->start(IdleTimeoutMs);
    while (Socket->bytesAvailable() > 0) {
        const QByteArray text = Socket->read(kMaxRemoteCommandBytes + 1);
        if (!text.isEmpty())
            emit Received(text);
    }
}

void RemoteConnection::Send(const RemoteReply &reply, bool isQuery) {
    if (IsClosed || reply.empty())
        return;
    if (isQuery) {
        if (QueryRunning)
            return;
        QueryRunning = true;
        QueryStepsLeft = Outgoing.size() + reply.size();
    }
    const bool idle = Outgoing.empty() && !PaceTimer->isActive();
    Outgoing.insert(Outgoing.end(), reply.begin(), reply.end());
    if (idle)
        PaceTimer->start(Outgoing.front().PauseMs);
}

void RemoteConnection::SendNext() {
    if (IsClosed || Outgoing.empty())
        return;
    const RemoteReplyStep step = Outgoing.front();
    Outgoing.pop_front();
    // A peer that has gone makes the write fail; that is not reported.
    Socket->write(step.Text);
    Socket->flush();
    if (QueryRunning && --QueryStepsLeft == 0)
        QueryRunning = false;
    if (!Outgoing.empty())
        PaceTimer->start(Outgoing.front().PauseMs);
}

void RemoteConnection::Close() {
    if (IsClosed)
        return;
    IsClosed = true;
    Outgoing.clear();
    if (PaceTimer)
        PaceTimer->stop();
    if (IdleTimer)
        IdleTimer->stop();
    if (Socket)
        Socket->abort();
    emit Closed();
}

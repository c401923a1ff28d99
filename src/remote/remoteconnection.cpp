#include "remoteconnection.h"

RemoteConnection::RemoteConnection(qintptr descriptor, int idleTimeoutMs, int quietGapMs)
    : Descriptor(descriptor), IdleTimeoutMs(idleTimeoutMs), QuietGapMs(quietGapMs) {}

void RemoteConnection::Start() {
    Socket = new QTcpSocket(this);
    IdleTimer = new QTimer(this);
    PaceTimer = new QTimer(this);
    QuietTimer = new QTimer(this);
    PaceTimer->setSingleShot(true);
    IdleTimer->setSingleShot(true);
    QuietTimer->setSingleShot(true);
    if (!Socket->setSocketDescriptor(Descriptor)) {
        Close();
        return;
    }
    // Each line leaves as a segment of its own, as the pauses between them intend.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bounds what one receive can deliver: a fuller buffer is a message too long to be a
    // command.
    Socket->setReadBufferSize(kMaxRemoteCommandBytes + 1);
    connect(Socket, &QTcpSocket::readyRead, this, &RemoteConnection::ReadAvailable);
    connect(Socket, &QTcpSocket::disconnected, this, &RemoteConnection::Close);
    connect(Socket, &QTcpSocket::errorOccurred, this, &RemoteConnection::Close);
    connect(IdleTimer, &QTimer::timeout, this, &RemoteConnection::Close);
    connect(PaceTimer, &QTimer::timeout, this, &RemoteConnection::SendNext);
    connect(QuietTimer, &QTimer::timeout, this, [this] {
        Discarding = false;
        BurstBytes = 0;
    });
    StartIdleTimer();
    if (Socket->bytesAvailable() > 0)
        ReadAvailable();
}

void RemoteConnection::StartIdleTimer() {
    // A reply that is still going out is no silence; the count starts after its last line.
    if (!Outgoing.empty()) {
        IdleTimer->stop();
        return;
    }
    IdleTimer->start(IdleTimeoutMs);
}

void RemoteConnection::ReadAvailable() {
    if (IsClosed)
        return;
    StartIdleTimer();
    const qint64 available = Socket->bytesAvailable();
    if (available <= 0)
        return;
    BurstBytes += available;
    QuietTimer->start(QuietGapMs);
    // Text that runs on past the limit without a pause is one message too long to be a
    // command. All of it goes, up to the next quiet gap, so that no piece of it (its tail
    // least of all) is taken for a command.
    if (Discarding || BurstBytes > kMaxRemoteCommandBytes) {
        Discarding = true;
        Socket->read(available);
        return;
    }
    const QByteArray text = Socket->read(available);
    if (!text.isEmpty())
        emit Received(text);
}

void RemoteConnection::Send(const RemoteReply &reply, bool isQuery) {
    if (IsClosed || reply.empty())
        return;
    if (isQuery) {
        if (QueuedQueries >= kMaxQueuedReplies)
            return;
        ++QueuedQueries;
    }
    const bool idle = Outgoing.empty() && !PaceTimer->isActive();
    for (std::size_t i = 0; i < reply.size(); ++i)
        Outgoing.push_back({reply[i], isQuery && i + 1 == reply.size()});
    IdleTimer->stop();
    if (idle)
        PaceTimer->start(Outgoing.front().Step.PauseMs);
}

void RemoteConnection::SendNext() {
    if (IsClosed || Outgoing.empty())
        return;
    const Queued next = Outgoing.front();
    Outgoing.pop_front();
    // A peer that has gone makes the write fail; that is not reported.
    Socket->write(next.Step.Text);
    Socket->flush();
    if (next.EndsQuery)
        --QueuedQueries;
    if (!Outgoing.empty())
        PaceTimer->start(Outgoing.front().Step.PauseMs);
    else
        StartIdleTimer();
}

void RemoteConnection::Close() {
    if (IsClosed)
        return;
    IsClosed = true;
    Outgoing.clear();
    QueuedQueries = 0;
    for (QTimer *timer : {PaceTimer, IdleTimer, QuietTimer})
        if (timer)
            timer->stop();
    if (Socket)
        Socket->abort();
    emit Closed();
}

#include "moc_remoteconnection.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

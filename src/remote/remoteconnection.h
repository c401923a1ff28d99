// remoteconnection.h — one accepted remote-control connection on a thread of its own: it
// hands every receive over whole, closes after a silent minute, and sends reply lines with
// their pauses without blocking anybody.
#pragma once
#include "remoteprotocol.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <deque>

class RemoteConnection : public QObject {
    Q_OBJECT
public:
    RemoteConnection(qintptr descriptor, int idleTimeoutMs);

    // Called on the connection's thread (queued).
    void Start();
    // Queues lines to send. A query reply is dropped while an earlier one is still being
    // sent, so one peer cannot pile up long replies; pushes always queue.
    void Send(const RemoteReply &reply, bool isQuery);

signals:
    void Received(const QByteArray &text);
    void Closed();

private:
    void ReadAvailable();
    void SendNext();
    void Close();

    qintptr Descriptor;
    int IdleTimeoutMs;
    QTcpSocket *Socket = nullptr;
    QTimer *IdleTimer = nullptr, *PaceTimer = nullptr;
    std::deque<RemoteReplyStep> Outgoing;
    bool QueryRunning = false;
    std::size_t QueryStepsLeft = 0;
    bool IsClosed = false;
};

// remoteconnection.h — one accepted remote-control connection on a thread of its own: it
// hands every receive over whole, closes after a silent minute (a user typing commands by
// hand has that long for each, the first one too), and sends reply lines with their pauses
// without blocking anybody.
#pragma once
#include "remoteprotocol.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <deque>

class RemoteConnection : public QObject {
    Q_OBJECT
public:
    // Replies waiting or being sent on one connection; a query beyond them goes unanswered,
    // so one peer cannot pile up long listings.
    static constexpr int kMaxQueuedReplies = 8;
    // The silence that ends an over-long message: everything up to it is thrown away.
    static constexpr int kQuietGapMs = 100;

    RemoteConnection(qintptr descriptor, int idleTimeoutMs, int quietGapMs = kQuietGapMs);

    // Called on the connection's thread (queued).
    void Start();
    // Queues the lines of a reply behind those already queued, in order. Query replies
    // count against the bound; pushes always queue.
    void Send(const RemoteReply &reply, bool isQuery);
    void Close();

signals:
    void Received(const QByteArray &text);
    void Closed();

private:
    void ReadAvailable();
    void SendNext();
    void StartIdleTimer();

    qintptr Descriptor;
    int IdleTimeoutMs, QuietGapMs;
    QTcpSocket *Socket = nullptr;
    QTimer *IdleTimer = nullptr, *PaceTimer = nullptr, *QuietTimer = nullptr;
    struct Queued {
        RemoteReplyStep Step;
        bool EndsQuery = false; // the last line of a query reply
    };
    std::deque<Queued> Outgoing;
    int QueuedQueries = 0;   // query replies waiting or being sent
    qint64 BurstBytes = 0;   // received since the last quiet gap
    bool Discarding = false; // inside an over-long message
    bool IsClosed = false;
};

// remotedispatcher.h — the main-thread side of the remote control: every received text
// replaces the pending command; queries are answered at once from the main thread's data,
// and the pending action runs on the 600 ms command timer, one action per tick.
#pragma once
#include "remoteprotocol.h"

#include <QObject>
#include <QTimer>
#include <functional>

class RemoteDispatcher : public QObject {
    Q_OBJECT
public:
    // The reply goes to the connection of the last accepted client.
    using ReplySink = std::function<void(const RemoteReply &reply)>;
    RemoteDispatcher(const RemoteSnapshot &state, RemoteActions &actions, ReplySink sink,
                     QObject *parent = nullptr);

    void TCPReceived(const QByteArray &text);
    void TimerTCPTimer();

    bool CommandPending() const { return Pending; }
    QTimer TimerTCP;

private:
    const RemoteSnapshot &State;
    RemoteActions &Actions;
    ReplySink Sink;
    bool Pending = false;
    RemoteCommand TCPCommand;
    unsigned Generation = 0; // counts received texts, so a tick sees whether a newer one came
};

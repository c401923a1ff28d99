#include "remotedispatcher.h"

RemoteDispatcher::RemoteDispatcher(const RemoteSnapshot &state, RemoteActions &actions, ReplySink sink,
                                   QObject *parent)
    : QObject(parent), State(state), Actions(actions), Sink(std::move(sink)) {
    TimerTCP.setInterval(600);
    connect(&TimerTCP, &QTimer::timeout, this, &RemoteDispatcher::TimerTCPTimer);
}

void RemoteDispatcher::TCPReceived(const QByteArray &text) {
    ++Generation;
    TCPCommand = ParseRemoteCommand(text);
    Pending = true;
    if (IsRemoteQuery(TCPCommand.Kind)) {
        if (Sink)
            Sink(BuildRemoteReply(TCPCommand, State));
        // A query drops the pending action; the song listing alone leaves itself pending,
        // where it runs as no action.
        Pending = TCPCommand.Kind == RemoteCommandKind::GetSongsFrom;
    }
    // Starting a running timer again would push the action back with every new text.
    if (Pending && !TimerTCP.isActive())
        TimerTCP.start();
}

void RemoteDispatcher::TimerTCPTimer() {
    if (!Pending) {
        TimerTCP.stop();
        return;
    }
    const unsigned generation = Generation;
    const RemoteCommand command = TCPCommand;
    RunRemoteAction(command, State, Actions);
    // A text that came in while the action processed events is kept for the next tick.
    if (generation == Generation) {
        Pending = false;
        TimerTCP.stop();
    }
}

#include "moc_remotedispatcher.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

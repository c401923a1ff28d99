/*
 * Runs a long job in slices on the event loop: the work gets a function telling it when its time
 * is up, and a zero-interval timer starts the next turn after pending events.
 */
#include "library/ui/workinturns.h"

#include <QElapsedTimer>

WorkInTurns::WorkInTurns(QObject *parent, qint64 turnNs) : QObject(parent), TurnNs(turnNs) {
    Next.setSingleShot(true);
    Next.setInterval(0);
    connect(&Next, &QTimer::timeout, this, [this] { RunTurn(); });
}

void WorkInTurns::Start(Turn work) {
    Stop();
    Work = std::move(work);
    ++Started;
    RunTurn();
}

void WorkInTurns::Stop() {
    Next.stop();
    Work = {};
    ++Started;
}

void WorkInTurns::RunTurn() {
    if (!Work)
        return;
    QElapsedTimer turn;
    turn.start();
    // Held here: the work may stop itself or be replaced while it runs.
    const Turn work = Work;
    const quint64 started = Started;
    const bool done = work([&turn, this] { return turn.nsecsElapsed() >= TurnNs; });
    // Start and Stop both raise the counter, so a turn overtaken during its own call neither
    // clears the new work nor restarts the timer.
    if (started != Started)
        return;
    if (done)
        Work = {};
    else
        Next.start();
}

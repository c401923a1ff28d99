// workinturns.h — long work on the window's thread done a part per turn of the event loop:
// each turn goes on with the work for a few milliseconds, then leaves the loop its turn, so
// the window keeps answering while 100,000 songs are listed. The first turn runs at once, so
// small work is done in the turn that asked for it.
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

// How long one turn of the loop may work on a listing of the window.
inline constexpr qint64 kWindowTurnNs = 8'000'000;

class WorkInTurns : public QObject {
public:
    // One turn of the work: it goes on until it is done (true) or `stop` says the turn is
    // over (false: the next turn goes on with it).
    using Turn = std::function<bool(const std::function<bool()> &stop)>;
    WorkInTurns(QObject *parent, qint64 turnNs);
    // The work in place of any still under way; its first turn runs now.
    void Start(Turn work);
    // Drops the work still to come.
    void Stop();
    bool Running() const { return static_cast<bool>(Work); }

private:
    void RunTurn();
    QTimer Next;
    qint64 TurnNs;
    Turn Work;
    quint64 Started = 0; // counts the works started, so a turn knows when its work was replaced
};

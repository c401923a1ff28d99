// columnturns.h — a grid's columns sized to their contents one column per turn of the
// event loop: each column measures the texts of up to a thousand rows, and all of a grid's
// columns at once hold the window for tens of milliseconds.
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

class TStringGrid;

class ColumnsInTurns : public QObject {
public:
    // `done` runs once every column is sized (the caps that follow a sizing).
    ColumnsInTurns(TStringGrid *grid, std::function<void()> done);
    // From the first column again; the first column is sized at once.
    void Start();
    // A sizing at once supersedes the turns still to come.
    void Stop() { Turn.stop(); }
    bool Running() const { return Turn.isActive(); }

private:
    void SizeNext();
    TStringGrid *Grid;
    std::function<void()> Done;
    QTimer Turn;
    int NextColumn = 0;
};

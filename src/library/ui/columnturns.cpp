/*
 * Sizes a grid's columns with a zero-length single-shot timer: Start sizes the first, and each
 * timeout the next, until none is left and Done runs.
 */
#include "library/ui/columnturns.h"

#include "core/ui/stringgrid.h"

ColumnsInTurns::ColumnsInTurns(TStringGrid *grid, std::function<void()> done)
    : QObject(grid), Grid(grid), Done(std::move(done)) {
    Turn.setSingleShot(true);
    Turn.setInterval(0);
    connect(&Turn, &QTimer::timeout, this, [this] { SizeNext(); });
}

void ColumnsInTurns::Start() {
    NextColumn = 0;
    SizeNext();
}

void ColumnsInTurns::SizeNext() {
    // As resizeColumnsToContents sizes each shown column.
    if (NextColumn < Grid->ColCount()) {
        if (!Grid->isColumnHidden(NextColumn))
            Grid->resizeColumnToContents(NextColumn);
        ++NextColumn;
        // Started after the last column too, so Done gets a turn of its own.
        Turn.start();
        return;
    }
    if (Done)
        Done();
}

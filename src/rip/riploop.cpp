/*
 * Rips the chosen rows one at a time: Next starts a track's WAV, and StepDone hands it to the
 * encoder and calls Next again, until the rows run out, a step fails or Cancel has been called.
 */
#include "rip/riploop.h"

#include <QPointer>

RipLoop::RipLoop(RipSteps &steps, QObject *parent) : QObject(parent), Steps(steps) {}

void RipLoop::Start(const QVector<int> &rows) {
    if (Active)
        return;
    Rows = rows;
    Index = 0;
    Active = true;
    Cancelling = false;
    Next();
}

void RipLoop::Cancel() {
    if (!Active || Cancelling)
        return;
    Cancelling = true;
    Steps.Cancel();
}

void RipLoop::Next() {
    if (Cancelling || Index >= Rows.size()) {
        Active = false;
        emit Finished(!Cancelling, {});
        return;
    }
    const int row = Rows[Index];
    emit RowStarted(row);
    // The callback may outlive the loop, so it holds a guarded pointer and does nothing once the
    // loop is gone.
    QPointer<RipLoop> self(this);
    Steps.RipTrack(row - 1, [self, row](const RipStepResult &result) {
        if (self)
            self->StepDone(row, result);
    });
}

void RipLoop::StepDone(int row, const RipStepResult &result) {
    if (!Active)
        return;
    if (result.Cancelled || !result.Ok) {
        Active = false;
        emit Finished(false, result.Error);
        return;
    }
    Steps.Encode(row - 1);
    ++Index;
    emit RowDone(row, Index);
    Next();
}

#include "moc_riploop.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)

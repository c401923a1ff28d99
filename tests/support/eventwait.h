// eventwait.h — one turn of a test's wait loop that runs the event loop: the events that are
// due, or a sleep until one comes (at most `ms`). processEvents() alone returns at once when
// nothing is due, and a loop around it keeps a processor core busy for the whole wait.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

inline void RunEventsOrWait(int ms)
{
    QTimer wake; // a loop that checks a worker's state must come round even when no event does
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

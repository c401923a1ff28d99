// connectwait.h — a station's, episode's or archive track's stream connects on a worker and
// the rest of the start follows from the event loop: a test runs the loop until it has.
#pragma once
#include "online/ui/onlinewindow.h"
#include "support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>

inline bool WaitForStreamConnect(const OnlineWindow &online, int milliseconds = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (online.StreamConnectRunning() && clock.elapsed() < milliseconds)
        RunEventsOrWait(20);
    return !online.StreamConnectRunning();
}

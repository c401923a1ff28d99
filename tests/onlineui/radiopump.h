// radiopump.h: runs the radio's heartbeat and the event loop until a condition holds, as the
// window's timers would while a station plays.
#pragma once
#include "online/ui/onlinewindow.h"

#include <QApplication>
#include <chrono>
#include <thread>

template <typename F> bool PumpUntil(OnlineWindow &online, F condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        online.RadioHeartbeat();
        if (condition())
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

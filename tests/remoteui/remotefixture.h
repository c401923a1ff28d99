// remotefixture.h — a loopback client of the remote control, and waiting that runs the
// event loop (the listener and the command timer live there).
#pragma once
#include "support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace remotetest {

// Runs the window's event loop while waiting, since the listener and the command timer
// live there.
inline void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        RunEventsOrWait(5);
}

struct Client {
    QTcpSocket Socket;
    QByteArray Got;
    bool Connect(quint16 port) {
        Socket.connectToHost(QHostAddress::LocalHost, port);
        QElapsedTimer clock;
        clock.start();
        while (Socket.state() != QAbstractSocket::ConnectedState && clock.elapsed() < 2000)
            RunEventsOrWait(5);
        Pump(50); // let the window accept it
        return Socket.state() == QAbstractSocket::ConnectedState;
    }
    void Send(const QByteArray &text) {
        Socket.write(text);
        Socket.flush();
    }
    // Collects what arrives until the stream ends with `end` or the time is up.
    QByteArray ReadUntil(const QByteArray &end, int ms = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!Got.endsWith(end) && clock.elapsed() < ms) {
            RunEventsOrWait(5);
            Got += Socket.readAll();
        }
        return Got;
    }
    // Collects until `text` has come `times` times or the time is up.
    QByteArray ReadCount(const QByteArray &text, int times, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (Got.count(text) < times && clock.elapsed() < ms) {
            RunEventsOrWait(5);
            Got += Socket.readAll();
        }
        return Got;
    }
    // Waits until the player has closed the connection, or the time is up.
    bool ClosedWithin(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (Socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < ms) {
            RunEventsOrWait(5);
            Got += Socket.readAll();
        }
        return Socket.state() == QAbstractSocket::UnconnectedState;
    }
    QByteArray ReadFor(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            RunEventsOrWait(5);
            Got += Socket.readAll();
        }
        return Got;
    }
};

} // namespace remotetest

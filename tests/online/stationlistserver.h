// stationlistserver.h — a small HTTP server on 127.0.0.1 for the station-list update: one
// answer per path, served from its own thread so a caller that blocks on the download
// still gets its answer.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <chrono>
#include <thread>

struct CannedAnswer {
    CannedAnswer(int status = 200, QByteArray body = {}, bool resetHalfway = false, QByteArray extraHeaders = {},
                 int pauseHalfwayMs = 0)
        : Status(status), Body(std::move(body)), ResetHalfway(resetHalfway), ExtraHeaders(std::move(extraHeaders)),
          PauseHalfwayMs(pauseHalfwayMs) {}
    int Status = 200;
    QByteArray Body;
    bool ResetHalfway = false; // announce the whole body, send half, then drop the connection
    QByteArray ExtraHeaders;   // further header lines, each ending in "\r\n"
    int PauseHalfwayMs = 0;    // a slow answer: half the body, this pause, then the rest
};

class StationListServer {
public:
    StationListServer() {
        std::atomic<bool> listening{false};
        Worker = std::thread([this, &listening] {
            QTcpServer server;
            if (server.listen(QHostAddress::LocalHost, 0))
                Port = server.serverPort();
            listening = true;
            while (!Stopping) {
                if (!server.waitForNewConnection(50))
                    continue;
                while (QTcpSocket *socket = server.nextPendingConnection()) {
                    Serve(socket);
                    delete socket;
                }
            }
        });
        while (!listening)
            std::this_thread::yield();
    }
    ~StationListServer() {
        Stopping = true;
        Worker.join();
    }

    QString Site() const { return QString("http://127.0.0.1:%1").arg(Port); }
    void Answer(const QByteArray &path, const CannedAnswer &answer) {
        QMutexLocker lock(&Mutex);
        Answers[path] = answer;
    }
    QStringList RequestLines() const {
        QMutexLocker lock(&Mutex);
        return Requests;
    }

private:
    void Serve(QTcpSocket *socket) {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
            request += socket->readAll();
        const QByteArray line = request.left(request.indexOf("\r\n"));
        CannedAnswer answer{404, "<!DOCTYPE html>\n<p>no such page</p>\n", false};
        {
            QMutexLocker lock(&Mutex);
            Requests << QString::fromLatin1(line);
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2 && Answers.contains(parts.at(1)))
                answer = Answers.value(parts.at(1));
        }
        QByteArray reply =
            "HTTP/1.1 " + QByteArray::number(answer.Status) + " Canned\r\nContent-Type: text/plain\r\n" +
            "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n" + answer.ExtraHeaders + "\r\n";
        if (answer.PauseHalfwayMs > 0) {
            socket->write(reply + answer.Body.left(answer.Body.size() / 2));
            socket->waitForBytesWritten(2000);
            for (int waited = 0; waited < answer.PauseHalfwayMs && !Stopping; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reply = answer.Body.mid(answer.Body.size() / 2);
        } else {
            reply += answer.ResetHalfway ? answer.Body.left(answer.Body.size() / 2) : answer.Body;
        }
        socket->write(reply);
        socket->waitForBytesWritten(2000);
        if (answer.ResetHalfway) {
            socket->abort();
            return;
        }
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(2000);
    }

    std::thread Worker;
    std::atomic<bool> Stopping{false};
    quint16 Port = 0;
    mutable QMutex Mutex;
    QMap<QByteArray, CannedAnswer> Answers;
    QStringList Requests;
};

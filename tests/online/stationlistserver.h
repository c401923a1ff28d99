// stationlistserver.h — a small HTTP server on 127.0.0.1 for the station-list update: one
// answer per path, each connection served from a thread of its own so a caller that blocks
// on the download still gets its answer, and a stalled answer holds up no other. An answer
// can wait before its head, or send its body over and over without end.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

struct CannedAnswer {
    CannedAnswer(int status = 200, QByteArray body = {}, bool resetHalfway = false, QByteArray extraHeaders = {},
                 int pauseHalfwayMs = 0)
        : Status(status), Body(std::move(body)), ResetHalfway(resetHalfway), ExtraHeaders(std::move(extraHeaders)),
          PauseHalfwayMs(pauseHalfwayMs) {}
    // An answer that waits this long before it sends anything.
    static CannedAnswer Stalled(int delayMs, int status = 200, QByteArray body = "stalled answer\n") {
        CannedAnswer answer(status, std::move(body));
        answer.DelayMs = delayMs;
        return answer;
    }
    // A 200 whose body is `chunk` again and again, with no length and no end.
    static CannedAnswer Endless(QByteArray chunk = QByteArray(64 * 1024, 'x'), QByteArray extraHeaders = {}) {
        CannedAnswer answer(200, std::move(chunk), false, std::move(extraHeaders));
        answer.EndlessBody = true;
        return answer;
    }
    // The whole answer, head and body, one byte every `dripMs`: a server that never stalls
    // long enough for a time-out between bytes.
    static CannedAnswer Dripping(int dripMs, QByteArray body = QByteArray(4096, 'd')) {
        CannedAnswer answer(200, std::move(body));
        answer.DripMs = dripMs;
        return answer;
    }
    // A whole body without Content-Length: the close of the connection ends it.
    static CannedAnswer Unannounced(QByteArray body) {
        CannedAnswer answer(200, std::move(body));
        answer.NoLength = true;
        return answer;
    }
    int Status = 200;
    QByteArray Body;
    bool ResetHalfway = false; // announce the whole body, send half, then drop the connection
    QByteArray ExtraHeaders;   // further header lines, each ending in "\r\n"
    int PauseHalfwayMs = 0;    // a slow answer: half the body, this pause, then the rest
    int DelayMs = 0;           // nothing at all for this long
    bool EndlessBody = false;  // Body repeated until the client goes or the server stops
    int DripMs = 0;            // one byte of the answer at a time, this far apart
    bool NoLength = false;     // no Content-Length header
};

class StationListServer {
    // Hands each new connection's descriptor over instead of making a socket on this thread.
    class DescriptorServer : public QTcpServer {
    public:
        std::vector<qintptr> Taken;

    protected:
        void incomingConnection(qintptr descriptor) override { Taken.push_back(descriptor); }
    };

public:
    StationListServer() {
        std::atomic<bool> listening{false};
        Worker = std::thread([this, &listening] {
            DescriptorServer server;
            if (server.listen(QHostAddress::LocalHost, 0))
                Port = server.serverPort();
            listening = true;
            while (!Stopping) {
                server.waitForNewConnection(50);
                for (const qintptr descriptor : server.Taken)
                    Connections.emplace_back([this, descriptor] {
                        QTcpSocket socket;
                        if (socket.setSocketDescriptor(descriptor))
                            Serve(&socket);
                    });
                server.Taken.clear();
            }
            for (std::thread &connection : Connections)
                connection.join();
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
    // A request for path came and its answer is still held back.
    bool Holding(const QByteArray &path) const {
        QMutexLocker lock(&Mutex);
        return Held.value(path) > 0;
    }
    // Ends the wait of every stalled answer now: a test that holds an answer until something
    // else happened sends it then.
    void ReleaseStalled() { Released = true; }

private:
    void Serve(QTcpSocket *socket) {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
            request += socket->readAll();
        const QByteArray line = request.left(request.indexOf("\r\n"));
        CannedAnswer answer{404, "<!DOCTYPE html>\n<p>no such page</p>\n", false};
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray path = parts.size() >= 2 ? parts.at(1) : QByteArray();
        {
            QMutexLocker lock(&Mutex);
            Requests << QString::fromLatin1(line);
            if (Answers.contains(path))
                answer = Answers.value(path);
            ++Held[path];
        }
        for (int waited = 0; waited < answer.DelayMs && !Stopping && !Released; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            QMutexLocker lock(&Mutex);
            --Held[path];
        }
        const QByteArray length = answer.EndlessBody || answer.NoLength
                                      ? QByteArray()
                                      : "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) +
                           " Canned\r\nContent-Type: text/plain\r\n" + length + "Connection: close\r\n" +
                           answer.ExtraHeaders + "\r\n";
        if (answer.DripMs > 0) {
            const QByteArray whole = reply + answer.Body;
            for (qsizetype i = 0; i < whole.size() && !Stopping && socket->state() == QAbstractSocket::ConnectedState; ++i) {
                socket->write(whole.mid(i, 1));
                socket->waitForBytesWritten(100);
                for (int waited = 0; waited < answer.DripMs && !Stopping; waited += 20)
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, answer.DripMs)));
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->waitForReadyRead(0); // notices a client that went
            }
            socket->abort();
            return;
        }
        if (answer.EndlessBody) {
            // A short body goes out repeated in blocks of some 64 KB: the same bytes, but a
            // write of a few dozen bytes each time would cost both sides hundreds of
            // thousands of system calls before the client's cap is reached.
            QByteArray block = answer.Body;
            while (!answer.Body.isEmpty() && block.size() < 64 * 1024)
                block += answer.Body;
            socket->write(reply);
            while (!Stopping && socket->state() == QAbstractSocket::ConnectedState) {
                if (socket->bytesToWrite() < 4 * block.size())
                    socket->write(block);
                socket->waitForBytesWritten(50);
            }
            socket->abort();
            return;
        }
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
    std::vector<std::thread> Connections; // touched by the worker only
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Released{false};
    quint16 Port = 0;
    mutable QMutex Mutex;
    QMap<QByteArray, CannedAnswer> Answers;
    QStringList Requests;
    QMap<QByteArray, int> Held;
};

// lyricssiteserver.h — lyrics sites on 127.0.0.1 for the lyrics tests: one page per path,
// served on the test's own event loop. A held path answers only when the test releases it,
// so a slow site is played without any timing.
#pragma once
#include "support/eventwait.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class LyricsSiteServer : public QObject {
public:
    LyricsSiteServer() {
        Server.listen(QHostAddress::LocalHost, 0);
        connect(&Server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = Server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Site() const { return QString("http://127.0.0.1:%1").arg(Server.serverPort()); }
    void Page(const QByteArray &path, const QByteArray &body, int status = 200) { Pages[path] = {status, body}; }
    void Hold(const QByteArray &path) { Held.insert(path); }
    // Answers the requests of a held path that came so far (and later ones at once).
    void Release(const QByteArray &path) {
        Held.remove(path);
        for (const QPointer<QTcpSocket> &socket : Waiting.take(path))
            if (socket)
                Answer(socket, path);
    }
    QStringList Requests; // the paths asked for, in order
    int Waiters(const QByteArray &path) const { return Waiting.value(path).size(); }

private:
    void Read(QTcpSocket *socket) {
        QByteArray &buffer = Buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        Buffers.remove(socket);
        Requests << QString::fromLatin1(path);
        if (Held.contains(path)) {
            Waiting[path] << socket;
            return;
        }
        Answer(socket, path);
    }
    void Answer(QTcpSocket *socket, const QByteArray &path) {
        const auto page = Pages.value(path, {404, "<!DOCTYPE html>\n<p>no such page</p>\n"});
        socket->write("HTTP/1.1 " + QByteArray::number(page.first) + " Canned\r\nContent-Type: text/html\r\n" +
                      "Content-Length: " + QByteArray::number(page.second.size()) + "\r\nConnection: close\r\n\r\n" +
                      page.second);
        socket->disconnectFromHost();
    }

    QTcpServer Server;
    QMap<QByteArray, QPair<int, QByteArray>> Pages;
    QSet<QByteArray> Held;
    QMap<QByteArray, QList<QPointer<QTcpSocket>>> Waiting;
    QMap<QTcpSocket *, QByteArray> Buffers;
};

// Runs the event loop until the condition holds; false when it never did. The limit only
// ends a broken test, it measures nothing.
inline bool PumpUntil(const std::function<bool()> &condition, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        RunEventsOrWait(20);
    }
    return true;
}

// A plug-in file of a site on the server: lyrics between "<div class='lyrics'>" and
// "</div>", pages at /<artist>/<title>.html.
inline QString WriteSitePlugin(const QString &folder, const QString &name, const QString &site,
                               const QString &pathTemplate = "/{artist}/{title}.html") {
    const QString file = folder + "/" + name;
    WriteBytes(file, ("VYK Lyrics Plugin\n" + name + "\n" + site + "\n" + pathTemplate +
                      "\n[REPLACECHARS]\n \n-\n[DROP]\n<div class='lyrics'>\n\nx\n[READ]\n</div>\n\nx\nx\n"
                      "0\n\nx\nx\n0\n1\n")
                         .toUtf8());
    return file;
}

inline QByteArray LyricsPage(const QStringList &lines) {
    return "<html>\n<div class='lyrics'>\n" + lines.join("<br />").toUtf8() + "\n</div>\n</html>\n";
}

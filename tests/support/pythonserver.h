// pythonserver.h — runs a python script through tests/support/pythonserver.py, the server
// that has python started and mutagen imported once for all the tests of a run, instead of
// starting python3 for each read-back. The script runs as `python3 -c` would run it, in a
// child of its own, with this process's folder and environment. The server is started on
// first use and ends by itself when idle; a test run's `vyk-test-launch --reap` ends it too.
#pragma once
#include "support/toolresult.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

namespace pythonserver {

inline QString ServerScript() {
    return QStringLiteral(VYK_SOURCE_DIR "/tests/support/pythonserver.py");
}

// One server per user, server script and python (its file and change times), so that a
// changed script or an upgraded python gets a server of its own.
inline QByteArray ServerName(const QString &python) {
    const QFileInfo script(ServerScript()), interpreter(python);
    const QByteArray key =
        (script.absoluteFilePath() + "|" + QString::number(script.lastModified().toMSecsSinceEpoch()) + "|" +
         interpreter.canonicalFilePath() + "|" +
         QString::number(interpreter.lastModified().toMSecsSinceEpoch()))
            .toUtf8();
    return "vyk-test-python-" + QByteArray::number(getuid()) + "-" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
}

inline int Connect(const QByteArray &name) {
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QByteArray(1, '\0') + name;
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    if (connection >= 0 && connect(connection, reinterpret_cast<sockaddr *>(&address), length) == 0)
        return connection;
    if (connection >= 0)
        close(connection);
    return -1;
}

// A connection to the server, started when none runs; -1 when none can be had.
inline int ConnectOrStart(const QString &python) {
    const QByteArray name = ServerName(python);
    int connection = Connect(name);
    if (connection >= 0 || !QFile::exists(ServerScript()))
        return connection;
    QProcess server;
    server.setProgram(python);
    server.setArguments({ServerScript(), QString::fromLatin1(name)});
    // Its streams are not the test's: ctest waits for a test's output to close.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    if (!server.startDetached())
        return -1;
    QDeadlineTimer patience(20000);
    while ((connection = Connect(name)) < 0 && !patience.hasExpired())
        QThread::msleep(10);
    return connection;
}

inline bool SendAll(int connection, const QByteArray &bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t put = send(connection, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
    }
    return true;
}

inline QByteArray ReceiveAll(int connection, const QDeadlineTimer &deadline) {
    QByteArray answer;
    char chunk[1 << 16];
    while (true) {
        pollfd readable{connection, POLLIN, 0};
        const int ready = poll(&readable, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {}; // out of time: the server's alarm ends the script
        const ssize_t got = read(connection, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return answer;
        answer.append(chunk, got);
    }
}

// The script's result; nothing when no server could be had (the caller then starts python
// itself). A script that did not answer (it crashed or ran out of time) has exit code -1.
inline std::optional<ToolResult> Run(const QString &python, const QString &script, const QStringList &args,
                                     int timeoutMs) {
    if (qEnvironmentVariableIsSet("VYK_TEST_NO_PYTHON_SERVER"))
        return std::nullopt;
    const int connection = ConnectOrStart(python);
    if (connection < 0)
        return std::nullopt;
    QJsonObject environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : system.keys())
        environment[variable] = system.value(variable);
    const QJsonObject request{{"folder", QDir::currentPath()},
                              {"environment", environment},
                              {"arguments", QJsonArray::fromStringList(args)},
                              {"script", script},
                              {"seconds", (timeoutMs + 999) / 1000}};
    const QDeadlineTimer deadline(timeoutMs + 5000);
    ToolResult result;
    if (!SendAll(connection, QJsonDocument(request).toJson(QJsonDocument::Compact)) ||
        shutdown(connection, SHUT_WR) != 0) {
        close(connection);
        return result;
    }
    const QByteArray answer = ReceiveAll(connection, deadline);
    close(connection);
    const qsizetype headerEnd = answer.indexOf('\n');
    const QList<QByteArray> sizes = answer.left(headerEnd).split(' ');
    if (headerEnd < 0 || sizes.size() != 3)
        return result;
    const qsizetype outBytes = sizes[1].toLongLong(), errBytes = sizes[2].toLongLong();
    if (headerEnd + 1 + outBytes + errBytes != answer.size())
        return result;
    result.ExitCode = sizes[0].toInt();
    result.Out = answer.mid(headerEnd + 1, outBytes);
    result.Err = answer.mid(headerEnd + 1 + outBytes, errBytes);
    return result;
}

} // namespace pythonserver

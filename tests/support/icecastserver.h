// icecastserver.h — a real icecast2 on 127.0.0.1 for tests, fed by ffmpeg with a live
// MP3 tone. When the tests run as root, icecast changes to the package's own user.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace IcecastFixture {

inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A whole answer to a GET on 127.0.0.1:port, "" when nothing answers.
inline std::string RawGet(int port, const std::string &target, const std::string &extraHeaders = "",
                          int timeoutMs = 2000) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

template <typename F> bool WaitFor(F condition, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Ends a process by its id: SIGTERM, then SIGKILL when it does not go in time.
inline void EndProcess(QProcess &process, int graceMs) {
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

class IcecastServer {
public:
    static bool Installed() { return !QStandardPaths::findExecutable("icecast2").isEmpty(); }
    ~IcecastServer() { Stop(); }

    // Writes the config into `folder` and starts the server; "" or what went wrong.
    QString Start(const QString &folder) {
        Folder = folder;
        if (Port == 0)
            Port = ClosedPort();
        const QString log = folder + "/log";
        QDir().mkpath(log);
        QString security;
        if (::geteuid() == 0) {
            const passwd *user = ::getpwnam("icecast2");
            const group *group = ::getgrnam("icecast");
            if (!user || !group)
                return "the icecast2 user of the package is missing";
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            if (::chown(QFile::encodeName(log).constData(), user->pw_uid, group->gr_gid) != 0)
                return "cannot hand the log folder to icecast2";
            security = "<security><chroot>0</chroot><changeowner><user>icecast2</user>"
                       "<group>icecast</group></changeowner></security>";
        }
        const QString config = QString(R"(<icecast>
  <location>test</location><admin>test@localhost</admin>
  <limits><clients>10</clients><sources>4</sources><queue-size>524288</queue-size>
    <client-timeout>30</client-timeout><header-timeout>15</header-timeout><source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect><burst-size>65535</burst-size></limits>
  <authentication><source-password>%2</source-password><relay-password>relay-pw-7</relay-password>
    <admin-user>admin</admin-user><admin-password>%3</admin-password></authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%1</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths><basedir>/usr/share/icecast2</basedir><logdir>%4</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  %5
</icecast>
)")
                                   .arg(Port)
                                   .arg(SourcePassword, AdminPassword, log, security);
        QFile file(folder + "/icecast.xml");
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) <= 0)
            return "cannot write the icecast config";
        file.close();
        ::chmod(QFile::encodeName(file.fileName()).constData(), 0644);
        Server = std::make_unique<QProcess>();
        Server->setProcessChannelMode(QProcess::MergedChannels);
        Server->start("icecast2", {"-c", file.fileName()});
        if (!Server->waitForStarted(3000))
            return "icecast2 did not start";
        if (!WaitFor(
                [&] { return RawGet(Port, "/status-json.xsl", "", 300).find("200") != std::string::npos; },
                5000))
            return "icecast2 does not answer: " + QString::fromUtf8(Server->readAll());
        return {};
    }

    // ffmpeg sends a live 440 Hz MP3 to `mount` with the given station name and bit rate.
    QString Feed(const QString &mount, const QString &name, int kbits) {
        Feeder = std::make_unique<QProcess>();
        Feeder->setProcessChannelMode(QProcess::MergedChannels);
        Feeder->start("ffmpeg",
                      {"-v",
                       "error",
                       "-re",
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=frequency=440:sample_rate=44100",
                       "-ac",
                       "2",
                       "-c:a",
                       "libmp3lame",
                       "-b:a",
                       QString("%1k").arg(kbits),
                       "-f",
                       "mp3",
                       "-method",
                       "PUT",
                       "-auth_type",
                       "basic",
                       "-chunked_post",
                       "0",
                       "-content_type",
                       "audio/mpeg",
                       "-headers",
                       QString("Ice-Name: %1\r\nIce-Bitrate: %2\r\n").arg(name).arg(kbits),
                       QString("http://source:%1@127.0.0.1:%2%3").arg(SourcePassword).arg(Port).arg(mount)});
        if (!Feeder->waitForStarted(3000))
            return "ffmpeg did not start";
        if (!WaitFor(
                [&] {
                    return RawGet(Port, "/status-json.xsl", "", 300).find(mount.toStdString()) !=
                           std::string::npos;
                },
                5000))
            return "the mount was not listed: " + QString::fromUtf8(Feeder->readAll());
        return {};
    }

    // Sets the mount's title through the admin interface; the answer's head.
    std::string SetTitle(const QString &mount, const QString &song) {
        const std::string auth = "Authorization: Basic " +
                                 QByteArray("admin:" + AdminPassword.toUtf8()).toBase64().toStdString() +
                                 "\r\n";
        const QString target = "/admin/metadata?mount=" + mount +
                               "&mode=updinfo&song=" + QString::fromLatin1(QUrl::toPercentEncoding(song)) +
                               "&charset=UTF-8";
        return RawGet(Port, target.toStdString(), auth);
    }

    void Stop() {
        if (Feeder)
            EndProcess(*Feeder, 1000);
        if (Server)
            EndProcess(*Server, 3000);
    }

    QString Url(const QString &mount) const { return QString("http://127.0.0.1:%1%2").arg(Port).arg(mount); }
    int Port = 0;

private:
    const QString SourcePassword = "source-pw-3";
    const QString AdminPassword = "admin-pw-5";
    QString Folder;
    std::unique_ptr<QProcess> Server, Feeder;
};

} // namespace IcecastFixture

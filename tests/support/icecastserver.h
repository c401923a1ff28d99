// icecastserver.h — a real icecast2 on 127.0.0.1 for tests, fed by ffmpeg with a live
// MP3 tone. When the tests run as root, icecast changes to the package's own user.
#pragma once
#include "support/rawhttp.h"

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
#include <vector>

namespace IcecastFixture {

using RawHttp::ClosedPort;
using RawHttp::RawGet;
using RawHttp::WaitFor;

// Ends a process by its id: SIGTERM, then SIGKILL when it does not go in time.
inline void EndProcess(QProcess &process, int graceMs) {
    // A process that isn't running has the id 0, and kill(0, ...) would send SIGTERM to the test's
    // own process group, so this return has to come first.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // waitForFinished also collects the ended child and updates the QProcess state. After SIGKILL
    // a second is enough, so the whole call takes at most graceMs plus about 1000 ms.
    if (!process.waitForFinished(graceMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

// Start comes first: the feeds, the title requests and Url() all use the Port it settles. Feeders
// and server are separate processes owned here, so a test can take the server away alone with
// StopServer() or end both with Stop().
class IcecastServer {
public:
    static bool Installed() { return !QStandardPaths::findExecutable("icecast2").isEmpty(); }
    ~IcecastServer() { Stop(); }

    // Writes the config into `folder` and starts the server; "" or what went wrong.
    QString Start(const QString &folder) {
        Folder = folder;
        // A port already set is kept, so a server started again after StopServer() answers at the
        // same URLs.
        if (Port == 0)
            Port = ClosedPort();
        const QString log = folder + "/log";
        QDir().mkpath(log);
        QString security;
        // Once icecast has given up root it must still reach the folder and write its logs: hence
        // 0755 on the folder and ownership of the log folder. Without root, `security` stays empty
        // and %5 vanishes from the config.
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
        // arg() fills the lowest marker left: the port takes %1, then the four strings take %2 to
        // %5 in a single pass, so a percent sign in the log path is not taken for a marker.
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
        // Closing writes out what QFile still buffers; icecast must find the whole config when it
        // starts.
        file.close();
        ::chmod(QFile::encodeName(file.fileName()).constData(), 0644);
        Server = std::make_unique<QProcess>();
        Server->setProcessChannelMode(QProcess::MergedChannels);
        Server->start("icecast2", {"-c", file.fileName()});
        if (!Server->waitForStarted(3000))
            return "icecast2 did not start";
        // A started process may not be listening yet, so the status page is asked until "200"
        // turns up in the answer. A refused connection gives "" at once and is tried again 20 ms
        // later.
        if (!WaitFor(
                [&] { return RawGet(Port, "/status-json.xsl", "", 300).find("200") != std::string::npos; },
                20000)) {
            QFile errors(log + "/error.log");
            errors.open(QIODevice::ReadOnly);
            return "icecast2 does not answer: " +
                   QString::fromUtf8(Server->readAll() + errors.readAll().right(2000));
        }
        return {};
    }

    // ffmpeg sends a live 440 Hz MP3 to `mount` with the given station name and bit rate.
    QString Feed(const QString &mount, const QString &name, int kbits) {
        // The bit rate goes both to the encoder and into the header: 128 gives "-b:a 128k" and
        // "Ice-Bitrate: 128". Each header line needs its own "\r\n".
        return FeedTone(mount, {"-c:a", "libmp3lame", "-b:a", QString("%1k").arg(kbits), "-f", "mp3"},
                        "audio/mpeg", QString("Ice-Name: %1\r\nIce-Bitrate: %2\r\n").arg(name).arg(kbits),
                        440);
    }

    // ffmpeg encodes a live tone of `hz` with the codec arguments and sends it to `mount`
    // with the source protocol of icecast 2.4; "" once the mount is listed.
    QString FeedTone(const QString &mount, const QStringList &codec, const QString &contentType,
                     const QString &iceHeaders, double hz) {
        auto feeder = std::make_unique<QProcess>();
        feeder->setProcessChannelMode(QProcess::MergedChannels);
        // -re reads the endless sine at its natural speed; without it ffmpeg would send the tone
        // as fast as it can encode it.
        QStringList arguments = {"-v",
                                 "error",
                                 "-re",
                                 "-f",
                                 "lavfi",
                                 "-i",
                                 QString("sine=frequency=%1:sample_rate=44100").arg(hz),
                                 "-ac",
                                 "2"};
        // ffmpeg applies options to the next file named, so the codec and HTTP options stand
        // before the URL, which comes last. `mount` follows the port directly and must begin with
        // a slash.
        arguments << codec
                  << QStringList{
                         "-method",
                         "PUT",
                         "-auth_type",
                         "basic",
                         "-chunked_post",
                         "0",
                         "-content_type",
                         contentType,
                         "-headers",
                         iceHeaders,
                         QString("http://source:%1@127.0.0.1:%2%3").arg(SourcePassword).arg(Port).arg(mount)};
        feeder->start("ffmpeg", arguments);
        if (!feeder->waitForStarted(3000))
            return "ffmpeg did not start";
        // `feeder` is null after the move, so the pointer for the error text is taken before it.
        // The feeder is stored before the wait, so Stop() also ends one whose mount never appears.
        QProcess *started = feeder.get();
        Feeders.push_back(std::move(feeder));
        if (!WaitFor(
                [&] {
                    return RawGet(Port, "/status-json.xsl", "", 300).find(mount.toStdString()) !=
                           std::string::npos;
                },
                20000))
            return "the mount was not listed: " + QString::fromUtf8(started->readAll());
        return {};
    }

    // Sets the mount's title through the admin interface; the answer's head.
    std::string SetTitle(const QString &mount, const QString &song) {
        // RawGet adds only the blank line that ends the head, so this header brings its own
        // "\r\n".
        const std::string auth = "Authorization: Basic " +
                                 QByteArray("admin:" + AdminPassword.toUtf8()).toBase64().toStdString() +
                                 "\r\n";
        // The title is encoded as UTF-8 bytes, which the charset parameter declares: "A & B"
        // becomes "A%20%26%20B", so its ampersand does not start a new parameter.
        const QString target = "/admin/metadata?mount=" + mount +
                               "&mode=updinfo&song=" + QString::fromLatin1(QUrl::toPercentEncoding(song)) +
                               "&charset=UTF-8";
        return RawGet(Port, target.toStdString(), auth);
    }

    void Stop() {
        // Feeders go before the server they send to, one after the other. A second Stop() is
        // harmless, since the list is then empty and EndProcess returns at once for a stopped
        // server.
        for (auto &feeder : Feeders)
            EndProcess(*feeder, 1000);
        Feeders.clear();
        StopServer();
    }
    // Only the server goes; its listeners see the connection end.
    void StopServer() {
        // Null until Start() has got as far as launching icecast. Port and the feeder list stay as
        // they are, so after a new Start() a mount has to be fed again.
        if (Server)
            EndProcess(*Server, 3000);
    }

    QString Url(const QString &mount) const { return QString("http://127.0.0.1:%1%2").arg(Port).arg(mount); }
    int Port = 0;

private:
    // Both passwords go into the config and into the requests, so the two sides agree as long as
    // they are taken from here.
    const QString SourcePassword = "source-pw-3";
    const QString AdminPassword = "admin-pw-5";
    QString Folder;
    std::unique_ptr<QProcess> Server;
    std::vector<std::unique_ptr<QProcess>> Feeders;
};

} // namespace IcecastFixture

#include "privatesoundserver.h"

#include "positiontone.h"
#include "rip/childprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace {

// A fresh environment in the server's folder: the daemon and its clients read their
// configuration, cookie and runtime files there, and a session bus that is not there makes
// the daemon's D-Bus attempt fail at once instead of starting a bus of its own.
QProcessEnvironment PrivateEnvironment(const QString &folder) {
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    env.insert("LANG", "C");
    env.insert("HOME", folder);
    env.insert("XDG_RUNTIME_DIR", folder + "/run");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_CACHE_HOME", folder + "/cache");
    env.insert("XDG_STATE_HOME", folder + "/state");
    env.insert("PULSE_RUNTIME_PATH", folder + "/run/pulse");
    env.insert("PULSE_STATE_PATH", folder + "/state/pulse");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder + "/no-bus");
    return env;
}

} // namespace

bool PrivateSoundServer::Start() {
    if (!Folder.isValid())
        return false;
    for (const char *sub : {"run", "config", "cache", "state"})
        QDir(Folder.path()).mkpath(sub);
    QFile::setPermissions(Folder.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Clients that cannot reach this server must fail, not start a daemon of their own.
    QFile config(ClientConfig());
    if (!config.open(QIODevice::WriteOnly) || config.write("autospawn = no\n") <= 0)
        return false;
    config.close();

    Daemon.setProcessEnvironment(PrivateEnvironment(Folder.path()));
    Daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Daemon.setStandardOutputFile(QProcess::nullDevice());
    EndWithThisProcess(Daemon);
    // -n: none of the system's default modules, only the sink and the socket below. The
    // sink does not rewind: a rewound sink would hand its monitor the same span twice.
    Daemon.start("pulseaudio",
                 {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no",
                  "--high-priority=no", "--log-target=stderr", "--log-level=error",
                  "--load=module-null-sink sink_name=" + SinkName() + " rate=" +
                      QString::number(PositionTone::kRate) + " channels=2 format=s16le norewinds=1",
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()});
    if (!Daemon.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (Daemon.state() != QProcess::Running)
            return false;
        if (Pactl({"info"}))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void PrivateSoundServer::Stop() {
    if (Daemon.state() == QProcess::NotRunning)
        return;
    Daemon.terminate();
    if (!Daemon.waitForFinished(5000)) {
        Daemon.kill();
        Daemon.waitForFinished(5000);
    }
}

QProcessEnvironment PrivateSoundServer::ClientEnvironment() const {
    QProcessEnvironment env = PrivateEnvironment(Folder.path());
    env.insert("PULSE_SERVER", "unix:" + Socket());
    env.insert("PULSE_CLIENTCONFIG", ClientConfig());
    return env;
}

void PrivateSoundServer::UseInThisProcess() const {
    qputenv("PULSE_SERVER", ("unix:" + Socket()).toUtf8());
    qputenv("PULSE_CLIENTCONFIG", ClientConfig().toUtf8());
    qputenv("PULSE_SINK", SinkName().toUtf8());
    // SDL would otherwise pick its dummy driver (the window tests' choice) or ALSA.
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
}

std::optional<QString> PrivateSoundServer::Pactl(const QStringList &arguments) const {
    QProcess pactl;
    pactl.setProcessEnvironment(ClientEnvironment());
    pactl.start("pactl", arguments);
    if (!pactl.waitForFinished(5000)) {
        pactl.kill();
        pactl.waitForFinished(1000);
        return std::nullopt;
    }
    if (pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(pactl.readAllStandardOutput());
}

bool PrivateSoundServer::PlaysFor(qint64 pid) const {
    const std::optional<QString> inputs = Pactl({"list", "sink-inputs"});
    return inputs && inputs->contains(QString("application.process.id = \"%1\"").arg(pid));
}

std::optional<qint64> PrivateSoundServer::SinkLatencyUs() const {
    const std::optional<QString> sinks = Pactl({"list", "sinks"});
    if (!sinks)
        return std::nullopt;
    const QRegularExpressionMatch match = QRegularExpression("configured (\\d+) usec").match(*sinks);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

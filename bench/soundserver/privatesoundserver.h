// privatesoundserver.h — a PulseAudio daemon of the bench's own: a null sink on a socket in
// a private folder, found only by the players the bench points at it, never the system's
// or a user's daemon. It ends when the bench stops it, when this object goes, and when
// the bench dies in any way (it is told to on the bench's death).
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer() { Stop(); }
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // True once the daemon answers on its socket.
    bool Start();
    void Stop();

    static QString SinkName() { return "vykbench"; }
    qint64 Pid() const { return Daemon.processId(); }
    // For the programs the bench starts (mpv, parec, pactl): this server only, a private
    // home, no display (through which a client could find another server).
    QProcessEnvironment ClientEnvironment() const;
    // The same for the player in this process; call before its sound output first opens.
    void UseInThisProcess() const;

    // What `pactl` says, or nothing when it fails.
    std::optional<QString> Pactl(const QStringList &arguments) const;
    // Whether a process plays a stream on the sink.
    bool PlaysFor(qint64 pid) const;
    // The latency the sink is configured to, in microseconds.
    std::optional<qint64> SinkLatencyUs() const;

private:
    QString Socket() const { return Folder.path() + "/native"; }
    QString ClientConfig() const { return Folder.path() + "/client.conf"; }
    QTemporaryDir Folder;
    QProcess Daemon;
};

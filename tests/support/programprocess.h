// programprocess.h — the built program run as a process of its own, as a user's session
// starts it, for tests of what only a whole process shows (a signal, a second instance):
// a private home, the offscreen platform, SDL's silent device.
#pragma once
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/types.h>

// The environment of a program whose home is `home`; its configuration lies in home/config.
inline QProcessEnvironment ProgramEnvironment(const QString &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    return env;
}

// Starts `program` in `env`, its output going as `channels` says; true once it runs.
inline bool StartProgram(QProcess &player, const QString &program, const QProcessEnvironment &env,
                         QProcess::ProcessChannelMode channels, const QStringList &arguments = {}) {
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(channels);
    player.start(program, arguments);
    return player.waitForStarted();
}

// The merged output of a running program, read until it holds `mark` or the program ends
// or says nothing for `quietMs`.
inline QByteArray ReadOutputUntil(QProcess &player, const QByteArray &mark, int quietMs = 60000) {
    QByteArray log;
    while (!log.contains(mark) && player.state() == QProcess::Running && player.waitForReadyRead(quietMs))
        log += player.readAll();
    return log;
}

// Sends `signal` and waits up to `timeoutMs` for the program to end; one still running then
// is killed. True when it ended by itself.
inline bool EndWithSignal(QProcess &player, int signal, int timeoutMs) {
    ::kill(static_cast<pid_t>(player.processId()), signal);
    const bool ended = player.waitForFinished(timeoutMs);
    if (!ended) {
        player.kill();
        player.waitForFinished();
    }
    return ended;
}

// outsidetools.h — running the outside programs that make fixtures and read files back
// (encoders, ffmpeg, python3-mutagen), and hashing what they leave.
#pragma once
#include "support/pythonserver.h"
#include "support/toolresult.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A program that hangs is killed at the time-out, so that one broken tool fails its test
// instead of the whole run.
inline ToolResult RunTool(const QString &program, const QStringList &args, int timeoutMs = 60000) {
    QProcess process;
    process.start(program, args);
    ToolResult result;
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    return result;
}

inline bool HaveTool(const QString &name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// The system's python3, where python3-mutagen is installed (a python3 earlier on PATH may
// be another installation without it).
inline QString SystemPython() {
    return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3")
                                             : QStandardPaths::findExecutable("python3");
}

// Runs a python script (mutagen's readers and writers, mostly); sys.argv[1:] are `args`. The
// tests' python server runs it when it can (pythonserver.h says why).
inline ToolResult RunPython(const QString &script, const QStringList &args = {}, int timeoutMs = 60000) {
    if (const auto served = pythonserver::Run(SystemPython(), script, args, timeoutMs))
        return *served;
    return RunTool(SystemPython(), QStringList{"-c", script} + args, timeoutMs);
}

// Runs a python script file (its sys.argv[1:] are `args`) the way RunPython runs a script.
inline ToolResult RunPythonFile(const QString &path, const QStringList &args = {}, int timeoutMs = 60000) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return RunPython(QString::fromUtf8(file.readAll()), args, timeoutMs);
}

inline bool HaveMutagen() {
    return RunPython("import mutagen").Ok();
}

// The hex digest, as sha256sum prints it.
inline QByteArray Sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

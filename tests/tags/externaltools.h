// externaltools.h — running the real encoders and python3-mutagen from tag tests, hashing
// byte ranges, and making deterministic byte-flipped copies for the mutation passes.
#pragma once
#include "support/fixturecache.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdint>

struct ToolResult {
    bool Ok = false; // started, finished in time and exited 0
    QByteArray Out;
    QByteArray Err;
};

inline ToolResult RunTool(const QString &program, const QStringList &args, int timeoutMs = 60000) {
    QProcess process;
    process.start(program, args);
    ToolResult result;
    if (!process.waitForStarted(timeoutMs) || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    result.Ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

// The system's python3, where python3-mutagen is installed (a python3 earlier on PATH may
// be another installation without it).
inline QString SystemPython() {
    return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3")
                                             : QStandardPaths::findExecutable("python3");
}

// Runs a python script with the given arguments (sys.argv[1:]).
inline ToolResult RunPython(const QString &script, const QStringList &args = {}) {
    return RunTool(SystemPython(), QStringList{"-c", script} + args);
}

inline bool HaveMutagen() {
    return RunPython("import mutagen").Ok;
}

inline bool HaveTool(const QString &name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// A short tone encoded by ffmpeg; extra arguments go before the output name. The same tone
// made before in this build tree is copied.
inline bool MakeAudioWithFfmpeg(const QString &out, const QStringList &codecArgs, double seconds = 1.0) {
    return fixturecache::Run("ffmpeg",
                             QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                         QString("sine=frequency=440:duration=%1").arg(seconds)} +
                                 codecArgs + QStringList{out},
                             out);
}

inline QByteArray Sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Deterministic copies of `original` with a few bytes flipped each, the same on every run.
class ByteFlipper {
public:
    explicit ByteFlipper(uint32_t seed) : State(seed) {}
    QByteArray Next(const QByteArray &original, int flips = 3) {
        QByteArray copy = original;
        for (int i = 0; i < flips && !copy.isEmpty(); ++i) {
            const uint32_t at = Random() % uint32_t(copy.size());
            copy[at] = char(copy[at] ^ char(1u << (Random() % 8)));
            if (Random() % 4 == 0)
                copy[at] = char(Random()); // sometimes a whole new byte, e.g. a size's high byte
        }
        return copy;
    }

private:
    uint32_t State;
    uint32_t Random() {
        State = State * 1664525u + 1013904223u;
        return State >> 8;
    }
};

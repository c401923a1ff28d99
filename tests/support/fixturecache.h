// fixturecache.h — a fixture file that an outside program (ffmpeg, sox, an encoder) makes,
// made once per build tree: the same command on the same input bytes makes the same file,
// so every later test process that asks for it gets a copy of the first one's result instead
// of starting the encoder (which loads most of ffmpeg's libraries) again. ctest names the
// cache's folder in VYK_FIXTURE_CACHE; a test program run by hand makes its files itself.
#pragma once
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace fixturecache {

// The key of a command: the program (its file, so that an upgraded encoder makes its files
// anew), the arguments with the output's path standing as a marker, and for every argument
// that names an existing file (the inputs a test wrote, such as a WAV) its name and bytes
// but not its folder: each test writes its inputs in a temporary folder of its own, and the
// same WAV encoded in another test's folder is the same file.
inline QString Key(const QString &program, const QStringList &arguments, const QString &output)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QFileInfo programFile(QStandardPaths::findExecutable(program));
    hash.addData(programFile.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(programFile.size()));
    hash.addData(QByteArray::number(programFile.lastModified().toMSecsSinceEpoch()));
    for (const QString &argument : arguments) {
        hash.addData(QByteArrayView("\0", 1));
        if (argument == output) {
            hash.addData(QByteArrayView("<output>"));
            continue;
        }
        const QFileInfo input(argument);
        QFile file(argument);
        if (input.isFile() && file.open(QIODevice::ReadOnly)) {
            hash.addData(QByteArrayView("<file>"));
            hash.addData(input.fileName().toUtf8());
            hash.addData(QByteArrayView("<bytes>"));
            hash.addData(&file);
        } else {
            hash.addData(argument.toUtf8());
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The cached copy of what a command made, once the test process that makes it has kept it:
// tests that start together ask for the same files (the cases of one table run side by side),
// and the first to claim a command makes it while the others wait for its copy. A claim
// older than a minute belongs to a test that ended before it kept the file.
inline bool WaitForOther(const QString &cached, int timeoutMs)
{
    const QString claim = cached + ".claim";
    QFile mine(claim);
    if (mine.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false; // this process makes it
    if (QFileInfo(claim).lastModified().secsTo(QDateTime::currentDateTime()) > 60) {
        QFile::remove(claim);
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!QFile::exists(cached) && QFile::exists(claim) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFile::exists(cached);
}

// Keeps `made` as the cached copy: written aside and renamed, so that a test beside this one
// reads a whole file or none; then the claim goes.
inline void Keep(const QString &made, const QString &cached)
{
    const QString part = cached + ".part-" + QString::number(QCoreApplication::applicationPid());
    QFile::remove(part);
    if (!QFile::copy(made, part) ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(cached).constData()) != 0)
        QFile::remove(part);
    QFile::remove(cached + ".claim");
}

inline QString CachedPath(const QString &program, const QStringList &arguments, const QString &output,
                          const QString &suffix)
{
    const QString folder = qEnvironmentVariable("VYK_FIXTURE_CACHE");
    if (folder.isEmpty() || QStandardPaths::findExecutable(program).isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder + "/" + Key(program, arguments, output) + (suffix.isEmpty() ? "" : "." + suffix);
}

// Runs `program` with `arguments`, which write the file `output`; true when `output` is as
// the command makes it (exit code 0 within `timeoutMs`).
inline bool Run(const QString &program, const QStringList &arguments, const QString &output,
                int timeoutMs = 60000)
{
    const QString cached = CachedPath(program, arguments, output, QFileInfo(output).suffix());
    if (!cached.isEmpty() && (QFile::exists(cached) || WaitForOther(cached, timeoutMs))) {
        QFile::remove(output);
        if (QFile::copy(cached, output))
            return true;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool made = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0 && QFileInfo(output).isFile();
    if (!cached.isEmpty() && made)
        Keep(output, cached);
    else if (!cached.isEmpty())
        QFile::remove(cached + ".claim");
    return made;
}

// What `program` with `arguments` writes to its standard output (an outside decoder's samples
// of an input file), empty when it fails; kept like Run's files.
inline QByteArray Output(const QString &program, const QStringList &arguments, int timeoutMs = 60000)
{
    const QString cached = CachedPath(program, arguments, QString(), "out");
    QFile copy(cached);
    if (!cached.isEmpty() && (QFile::exists(cached) || WaitForOther(cached, timeoutMs)) &&
        copy.open(QIODevice::ReadOnly))
        return copy.readAll();
    QProcess process;
    process.start(program, arguments);
    QByteArray bytes;
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        bytes = process.readAllStandardOutput();
    if (!cached.isEmpty() && !bytes.isEmpty()) {
        const QString made = cached + ".made-" + QString::number(QCoreApplication::applicationPid());
        QFile file(made);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            file.close();
            Keep(made, cached);
        }
        QFile::remove(made);
    }
    if (!cached.isEmpty())
        QFile::remove(cached + ".claim");
    return bytes;
}

} // namespace fixturecache

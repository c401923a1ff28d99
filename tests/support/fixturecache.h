// fixturecache.h — a fixture file that an outside program (ffmpeg, sox, an encoder) makes,
// made once per build tree: the same command on the same input bytes makes the same file,
// so every later test process that asks for it gets a copy of the first one's result instead
// of starting the encoder (which loads most of ffmpeg's libraries) again. ctest names the
// cache's folder in VYK_FIXTURE_CACHE; a test program run by hand makes its files itself.
#pragma once
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace fixturecache {

// The key of a command: the program (its file, so that an upgraded encoder makes its files
// anew), the arguments with the output's path standing as a marker, and the bytes of every
// argument that names an existing file (the inputs a test wrote, such as a WAV).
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
        hash.addData(argument.toUtf8());
        const QFileInfo input(argument);
        QFile file(argument);
        if (input.isFile() && file.open(QIODevice::ReadOnly)) {
            hash.addData(QByteArrayView("<bytes>"));
            hash.addData(&file);
        }
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Runs `program` with `arguments`, which write the file `output`; true when `output` is as
// the command makes it (exit code 0 within `timeoutMs`).
inline bool Run(const QString &program, const QStringList &arguments, const QString &output,
                int timeoutMs = 60000)
{
    const QString folder = qEnvironmentVariable("VYK_FIXTURE_CACHE");
    const QString suffix = QFileInfo(output).suffix();
    const QString cached = folder.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()
                               ? QString()
                               : folder + "/" + Key(program, arguments, output) + (suffix.isEmpty() ? "" : "." + suffix);
    if (!cached.isEmpty() && QFile::exists(cached)) {
        QFile::remove(output);
        if (QFile::copy(cached, output))
            return true;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 || !QFileInfo(output).isFile())
        return false;
    if (!cached.isEmpty() && QDir().mkpath(folder)) {
        // Written aside and renamed: a test that runs beside this one reads a whole file or none.
        const QString part = cached + ".part-" + QString::number(QCoreApplication::applicationPid());
        QFile::remove(part);
        if (!QFile::copy(output, part) || std::rename(QFile::encodeName(part).constData(),
                                                      QFile::encodeName(cached).constData()) != 0)
            QFile::remove(part);
    }
    return true;
}

} // namespace fixturecache

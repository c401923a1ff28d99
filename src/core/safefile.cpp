#include "core/safefile.h"

#include "core/debuglog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// When this run began: a temporary changed since may be a save at work.
const QDateTime kRunStarted = QDateTime::currentDateTimeUtc();
} // namespace

bool WriteFileSafely(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        DebugLog(QString("WriteFileSafely: cannot create %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        DebugLog(QString("WriteFileSafely: cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        DebugLog(QString("WriteFileSafely: cannot replace %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

int RemoveStaleSaveTemporaries(const QString &folder) {
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = temporary.match(file.fileName());
        if (!match.hasMatch() || !QFileInfo(dir.filePath(match.captured(1))).isFile())
            continue;
        if (file.lastModified().toUTC().addSecs(1) >= kRunStarted)
            continue;
        if (QFile::remove(file.filePath())) {
            ++removed;
            DebugLog("Removed the temporary of a save cut short: " + file.filePath());
        }
    }
    return removed;
}

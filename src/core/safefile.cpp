#include "core/safefile.h"

#include "core/debuglog.h"
#include "core/markedsavefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// When this run began: a temporary changed since may be a save at work.
const QDateTime kRunStarted = QDateTime::currentDateTimeUtc();
} // namespace

bool RemoveLinkAt(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return true;
    if (::unlink(name.constData()) == 0) {
        DebugLog(QString("WriteFileSafely: %1 was a link; it is replaced by a file of its own").arg(path));
        return true;
    }
    return false;
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes) {
    // The save file writes through a link; the link goes first, what it points to stays.
    if (!RemoveLinkAt(path)) {
        DebugLog(QString("WriteFileSafely: cannot replace the link %1").arg(path));
        return false;
    }
    MarkedSaveFile file(path);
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
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // Only the program's mark tells a temporary: "music.db.backup" is the user's.
        if (!IsMarkedSaveTemporaryName(file.fileName()))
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

#include "core/safefile.h"

#include "core/debuglog.h"
#include "core/markedsavefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

bool CommitSaveFile(MarkedSaveFile &file, QString *error) {
    auto fail = [&](const QString &why) {
        file.cancelWriting(); // the temporary goes with the save file; the old file stays
        if (error)
            *error = file.TargetName() + ": " + why;
        return false;
    };
    if (!file.isOpen())
        return fail(QStringLiteral("not open"));
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.flush())
        return fail(file.errorString());
    // A file system may report a full disk only when the blocks are placed; EINVAL is a
    // device that keeps nothing to sync.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) {
        if (error)
            *error = file.TargetName() + ": " + file.errorString();
        return false;
    }
    return true;
}

bool WriteFileSafely(const QString &path, const QByteArray &bytes, QString *error) {
    auto fail = [&](const QString &why) {
        DebugLog("WriteFileSafely: " + why);
        if (error)
            *error = why;
        return false;
    };
    // The save file writes through a link; the link goes first, what it points to stays.
    if (!RemoveLinkAt(path))
        return fail(QString("cannot replace the link %1").arg(path));
    MarkedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QString("cannot create %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(QString("cannot write %1: %2").arg(path, file.errorString()));
    }
    QString why;
    if (!CommitSaveFile(file, &why))
        return fail("cannot replace " + why);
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

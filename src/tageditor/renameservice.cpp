/*
 * Moves a song's file to a new folder and name and reports how it went. MoveSongFile checks the
 * names, makes the folder, and leaves the question of an existing target to the move in
 * RenameNoReplace, whose error number it turns into a result and a log line.
 */
#include "tageditor/renameservice.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qsizetype kRecordField = 255; // TSong.Path and TSong.FileName

// rename(2) that refuses an existing target. File systems without RENAME_NOREPLACE get a
// hard link plus unlink, which refuses an existing target just as well.
int RenameNoReplace(const QByteArray &from, const QByteArray &to) {
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors mean the flag or the call is not supported; others, EEXIST among them,
    // are final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // Until the unlink below, the file has both names.
    if (link(from.constData(), to.constData()) != 0)
        return errno;
    if (unlink(from.constData()) != 0) {
        // Saved first, because the next unlink may overwrite errno.
        const int error = errno;
        unlink(to.constData()); // the file is back to one name, the old one
        return error;
    }
    return 0;
}
} // namespace

RenameOutcome MoveSongFile(const QString &from, const QString &folder, const QString &fileName) {
    RenameOutcome outcome;
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray nameBytes = QFile::encodeName(fileName);
    // Lengths count encoded bytes, not characters: 128 letters "é" take 256 bytes in UTF-8 and are
    // refused. A NUL would end the path early in the system call, and a "/" would lead into
    // another folder.
    if (fileName.isEmpty() || fileName.contains('/') || fileName.contains(QChar(0)) || fileName == "." ||
        fileName == ".." || nameBytes.size() > NAME_MAX || nameBytes.size() > kRecordField ||
        folderBytes.size() > kRecordField || folder.isEmpty()) {
        outcome.Result = RenameResult::DoesNotFit;
        outcome.LogLine = QString("   NOTE: rename failed, the new folder or file name does not fit: %1%2")
                              .arg(folder, fileName);
        return outcome;
    }
    // A folder made here stays even if the move then fails.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        outcome.Result = RenameResult::CannotCreateFolder;
        outcome.LogLine = QString("   NOTE: rename failed, cannot create target directory %1").arg(folder);
        return outcome;
    }
    // Plain joining, so the folder must end in "/": "/m" and "a.mp3" would give "/ma.mp3".
    const QString target = folder + fileName;
    const int error = RenameNoReplace(QFile::encodeName(from), QFile::encodeName(target));
    if (error == 0) {
        outcome.Result = RenameResult::Renamed;
        return outcome;
    }
    // Both ways of moving report an existing target with EEXIST, so one test covers them.
    if (error == EEXIST) {
        outcome.Result = RenameResult::TargetExists;
        outcome.LogLine = "   NOTE: rename failed, target filename already exists! ";
        return outcome;
    }
    outcome.Result = RenameResult::Failed;
    outcome.Error = error;
    outcome.LogLine = QString("   NOTE: rename failed, error=%1").arg(error);
    return outcome;
}

#include "core/processfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// When this run began: a folder changed since may be one this run works in.
const QDateTime kSweepRunStarted = QDateTime::currentDateTimeUtc();

// Whether the process still runs: a signal 0 reaches it, or it exists and is not ours to
// signal.
bool ProcessStillRuns(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
} // namespace

QString ProcessFolderPattern(const QString &kind) {
    return QString("vyk-%1-%2-XXXXXX").arg(kind).arg(::getpid());
}

int RemoveStaleProcessFolders(const QString &tempDir, const QString &kind, bool alsoWithoutProcessId) {
    const QRegularExpression name("^vyk-" + QRegularExpression::escape(kind) + "-(?:([0-9]{1,10})-)" +
                                  (alsoWithoutProcessId ? "?" : "") + "[A-Za-z0-9]{6}$");
    int removed = 0;
    const QDir dir(tempDir);
    for (const QFileInfo &folder : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        struct stat st {};
        const QRegularExpressionMatch match = name.match(folder.fileName());
        if (!match.hasMatch() || ::lstat(QFile::encodeName(folder.filePath()).constData(), &st) != 0 ||
            !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || folder.lastModified().toUTC().addSecs(1) >= kSweepRunStarted)
            continue;
        if (match.hasCaptured(1) && ProcessStillRuns(pid_t(match.captured(1).toLongLong())))
            continue; // another instance works in it now
        if (QDir(folder.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

WorkFolder::WorkFolder(const QString &tempDir) : TempDir(tempDir) {
    RemoveStaleProcessFolders(tempDir, "work");
    // QTemporaryDir makes the folder with mode 0700 under a name nobody can have taken.
    Folder = std::make_unique<QTemporaryDir>(tempDir + "/" + ProcessFolderPattern("work"));
}

WorkFolder::~WorkFolder() = default;

QString WorkFolder::Path() const {
    return Folder->isValid() ? Folder->path() : TempDir;
}

#include "tags/common/safereplace.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

namespace tagbytes {

namespace {

bool StatOf(const QString &path, struct stat &st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool IsWritableFile(const QString &path) {
    struct stat st {};
    return StatOf(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write) {
    struct stat original {};
    if (!StatOf(path, original) || !IsWritableFile(path))
        return false;
    QSaveFile out(path);
    out.setDirectWriteFallback(false); // never write into the original itself
    if (!out.open(QIODevice::WriteOnly))
        return false;
    auto discard = [&out] {
        out.cancelWriting();
        out.commit(); // discards the temporary
        return false;
    };
    // The temporary takes the original's owner and mode before any byte goes into it, so
    // the contents are never readable by more users than before. Only root may give a file
    // away; for others the owner is theirs already, and where the file's group cannot be
    // kept the group gets no rights. The owner goes first: a change of owner clears the
    // set-id bits.
    const int fd = out.handle();
    mode_t mode = original.st_mode & 07777;
    if (::fchown(fd, original.st_uid, original.st_gid) != 0 &&
        ::fchown(fd, uid_t(-1), original.st_gid) != 0)
        mode &= ~mode_t(S_ISGID | S_IRWXG); // another group than the file's may not read it
    if (::fchmod(fd, mode) != 0)
        return discard();
    if (!write(out) || !out.flush() || ::fsync(fd) != 0)
        return discard();
    return out.commit();
}

} // namespace tagbytes

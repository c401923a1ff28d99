#include "tageditor/savefailure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cstdlib>
#include <unistd.h>

namespace {
QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

QString SaveFailureReason(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return SystemText(errno);
    if (!S_ISREG(info.st_mode))
        return "it is not a plain file";
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemText(errno);
    ::close(fd);
    // No write bit at all: the user marked the file so, even where the system would let
    // this process write it.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return SystemText(EACCES) + " (the file is read-only)";
    // The system is asked by trying, as the save would: opening for writing changes nothing.
    const int writable = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (writable < 0)
        return SystemText(errno);
    ::close(writable);
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    // Named as a save's temporary, so that a scan clears it should it ever be left.
    QByteArray probe = folderName + "/.probe.vyksave-XXXXXX";
    const int created = ::mkstemp(probe.data());
    if (created < 0)
        return SystemText(errno) + " (the folder " + folder + " takes no new file)";
    ::close(created);
    ::unlink(probe.constData());
    struct statvfs space {};
    if (::statvfs(folderName.constData(), &space) == 0 &&
        static_cast<unsigned long long>(space.f_bavail) * space.f_frsize <
            static_cast<unsigned long long>(info.st_size) + 65536)
        return SystemText(ENOSPC);
    return {};
}

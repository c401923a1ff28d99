#include "core/cachefolder.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// lstat, not stat: the answer is about the entry itself, never about what a link points to.
bool IsPlainFile(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRealFolder(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

CacheClearResult ClearCacheFolder(const QString &folder)
{
    CacheClearResult result;
    // A cache folder replaced by a link could point anywhere: it is not emptied at all.
    const QString path = QDir::cleanPath(folder);
    if (folder.isEmpty() || !IsRealFolder(QFile::encodeName(path))) {
        result.FolderUsable = false;
        return result;
    }
    const QStringList names =
        QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QByteArray file = QFile::encodeName(path + "/" + name);
        if (!IsPlainFile(file))
            continue; // links, sockets, devices
        if (::unlink(file.constData()) == 0)
            ++result.Removed;
        else
            result.NotRemoved << name;
    }
    return result;
}

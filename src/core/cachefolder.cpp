#include "core/cachefolder.h"

#include <QDir>

#include <optional>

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

namespace {
// The names of the regular files directly inside a real folder; nullopt for anything else.
std::optional<QStringList> PlainFilesIn(const QString &path)
{
    if (path.isEmpty() || !IsRealFolder(QFile::encodeName(path)))
        return std::nullopt;
    QStringList files;
    const QStringList names =
        QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        if (IsPlainFile(QFile::encodeName(path + "/" + name)))
            files << name; // links, sockets and devices are left out
    return files;
}
} // namespace

int CountCacheFiles(const QString &folder)
{
    const std::optional<QStringList> files = folder.isEmpty() ? std::nullopt : PlainFilesIn(QDir::cleanPath(folder));
    return files ? static_cast<int>(files->size()) : 0;
}

CacheClearResult ClearCacheFolder(const QString &folder)
{
    CacheClearResult result;
    // A cache folder replaced by a link could point anywhere: it is not emptied at all.
    const QString path = QDir::cleanPath(folder);
    const std::optional<QStringList> names = folder.isEmpty() ? std::nullopt : PlainFilesIn(path);
    if (!names) {
        result.FolderUsable = false;
        return result;
    }
    for (const QString &name : *names) {
        const QByteArray file = QFile::encodeName(path + "/" + name);
        if (::unlink(file.constData()) == 0)
            ++result.Removed;
        else
            result.NotRemoved << name;
    }
    return result;
}

#include "tags/common/siblingfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tagbytes {

bool ReplaceThroughSibling(const QString &path, const std::function<bool(QIODevice &out)> &write) {
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QTemporaryFile temp(info.absolutePath() + "/" + info.fileName() + ".XXXXXX~");
    temp.setAutoRemove(true); // removes the temporary on every early return
    if (!temp.open())
        return false;
    if (!write(temp) || !temp.flush() || temp.error() != QFileDevice::NoError)
        return false;
    if (::fsync(temp.handle()) != 0)
        return false;
    if (!temp.setPermissions(QFile::permissions(path)))
        return false;
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    // rename(2) replaces the target atomically; QFile::rename refuses an existing target.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    temp.setAutoRemove(false); // the temporary's name is gone: it is the file now
    // Make the new directory entry itself durable.
    const int folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace tagbytes

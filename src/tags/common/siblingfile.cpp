/*
 * Writes the new contents to a sibling file first and gives it the original's name only after the
 * write has succeeded.
 */
#include "tags/common/siblingfile.h"

#include <QFile>

namespace tagbytes {

bool ReplaceThroughSibling(const QString &path, const std::function<bool(QIODevice &out)> &write)
{
    const QString sibling = SiblingPath(path);
    QFile::remove(sibling);
    {
        QFile out(sibling);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        bool written = write(out) && out.flush();
        out.close();
        if (!written || out.error() != QFileDevice::NoError) {
            QFile::remove(sibling);
            return false;
        }
    }
    QFile original(path);
    // Read before the removal, because the path no longer names a file afterwards.
    QFile::Permissions permissions = original.permissions();
    if (!original.remove()) {
        QFile::remove(sibling);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the original had to be removed first.
    if (!QFile::rename(sibling, path))
        return false; // the new contents stay in the sibling, so nothing is lost
    QFile::setPermissions(path, permissions);
    return true;
}

} // namespace tagbytes

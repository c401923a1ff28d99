#include "tags/common/safereplace.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace tagbytes {

bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write)
{
    QFileInfo original(path);
    if (!original.exists() || !original.isFile())
        return false;
    QFile::Permissions permissions = QFile::permissions(path);
    QSaveFile out(path);
    out.setDirectWriteFallback(false); // never write into the original itself
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!write(out) || !out.flush() || ::fsync(out.handle()) != 0) {
        out.cancelWriting();
        out.commit(); // discards the temporary
        return false;
    }
    if (!out.setPermissions(permissions)) {
        out.cancelWriting();
        out.commit();
        return false;
    }
    return out.commit();
}

} // namespace tagbytes

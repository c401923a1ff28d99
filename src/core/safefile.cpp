#include "core/safefile.h"

#include "core/debuglog.h"

#include <QSaveFile>

bool WriteFileSafely(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        DebugLog(QString("WriteFileSafely: cannot create %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        DebugLog(QString("WriteFileSafely: cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        DebugLog(QString("WriteFileSafely: cannot replace %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

/*
 * Looks for a free name beside the damaged file, stopping early when an existing copy already
 * holds the same bytes.
 */
#include "core/damagedfile.h"

#include "core/debuglog.h"

#include <QFile>
#include <QFileInfo>

namespace {
QByteArray Bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

DamagedCopy KeepDamagedCopy(const QString &path) {
    const QByteArray bytes = Bytes(path);
    // QFileInfo::exists follows links, so a dangling link needs the isSymLink test to count as a
    // taken name.
    QString copy = path + ".damaged";
    // An earlier copy may hold what a later damage lost: none is written over.
    for (int number = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++number) {
        if (QFileInfo(copy).isFile() && QFileInfo(copy).size() == bytes.size() && Bytes(copy) == bytes)
            return {copy, true};
        // The last name tried ends in ".damaged.999"; once that is taken too, the empty result
        // reports failure.
        if (number > 999)
            return {};
        copy = path + ".damaged." + QString::number(number);
    }
    if (!QFile::copy(path, copy)) {
        DebugLogAlways("Could not keep a copy of the damaged file " + path);
        return {};
    }
    return {copy, false};
}

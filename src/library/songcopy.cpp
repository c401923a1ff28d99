/*
 * Picks a free file name in a folder by probing the disk, then copies one song file there.
 */
#include "library/songcopy.h"

#include <QFile>
#include <QFileInfo>

QString FreeCopyTarget(const QString &folder, const QString &fileName) {
    const QString first = folder + "/" + fileName;
    if (!QFileInfo::exists(first))
        return first;
    // A dot in first place belongs to the stem: ".song" becomes ".song (2)".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = folder + "/" + stem + " (" + QString::number(n) + ")" + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool CopySongToFolder(const QString &file, const QString &folder) {
    // An empty folder would turn the target into a path at the root, "/x.mp3".
    return !folder.isEmpty() && QFileInfo(file).isFile() &&
           QFile::copy(file, FreeCopyTarget(folder, QFileInfo(file).fileName()));
}

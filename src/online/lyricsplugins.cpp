/*
 * Walks the folder tree for plug-in files; a missing folder gives an empty list.
 */
#include "online/lyricsplugins.h"

#include <QDirIterator>

QStringList FindLyricsPluginFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {"*.lpl"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// cachefolder.h — emptying one of the two cache folders (cover pictures, lyrics). The
// folders hold only files the player made itself, so "Clear cache" removes exactly those:
// the regular files directly inside the folder. A link is never followed nor removed, and a
// sub-folder is left alone, so clearing can never reach a file outside the folder.
#pragma once
#include <QString>
#include <QStringList>

struct CacheClearResult {
    int Removed = 0;
    QStringList NotRemoved; // names of regular files that could not be deleted
    bool FolderUsable = true; // false: missing, not a folder, or itself a link
};

CacheClearResult ClearCacheFolder(const QString &folder);

// How many files ClearCacheFolder would remove: the regular files directly inside; 0 for a
// folder it would refuse.
int CountCacheFiles(const QString &folder);

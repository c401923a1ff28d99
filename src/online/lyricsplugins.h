// lyricsplugins.h — finding the lyrics-site plug-in files.
#pragma once
#include <QString>
#include <QStringList>

// Every "*.lpl" file in the folder and its sub-folders, as full paths, sorted so the
// order does not depend on the file system.
QStringList FindLyricsPluginFiles(const QString &folder);

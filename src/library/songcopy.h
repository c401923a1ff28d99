// songcopy.h — copying a library song into a folder without overwriting what is there.
#pragma once
#include <QString>

// The first free name for fileName in folder: "x.mp3", then "x (2).mp3", "x (3).mp3", ...
QString FreeCopyTarget(const QString &folder, const QString &fileName);

// Copies file into folder under the first free name; false when the copy failed.
bool CopySongToFolder(const QString &file, const QString &folder);
